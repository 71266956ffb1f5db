#pragma once

class QCoreApplication;

namespace vorkast {

// Installs Qt's own Russian texts (standard buttons, file and print dialogs) from the system's Qt
// translations (Debian's qt6-translations-l10n); false when they are not installed.
bool installQtTranslations(QCoreApplication &app);

} // namespace vorkast
