#pragma once

#include "core/Failure.h"

namespace vorkast {

// A failure of the data layer.
class DataError : public Failure {
public:
    using Failure::Failure;
};

} // namespace vorkast
