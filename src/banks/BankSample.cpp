/*
 * Returns three fixed sample questions, each giving the question text, then the correct answer,
 * then the three wrong ones in BankQuestion's field order, written as literals without any markup.
 */
#include "BankSample.h"

namespace vorkast::banks {

QVector<BankQuestion> sampleQuestions()
{
    return {
        {QStringLiteral("Сколько будет 7 · 8?"),
         QStringLiteral("56"),
         {QStringLiteral("54"), QStringLiteral("64"), QStringLiteral("48")}},
        {QStringLiteral("Какой город — столица России?"),
         QStringLiteral("Москва"),
         {QStringLiteral("Санкт-Петербург"), QStringLiteral("Казань"), QStringLiteral("Новосибирск")}},
        {QStringLiteral("В каких единицах в системе СИ измеряется сила?"),
         QStringLiteral("в ньютонах"),
         {QStringLiteral("в джоулях"), QStringLiteral("в ваттах"), QStringLiteral("в паскалях")}},
    };
}

}  // namespace vorkast::banks
