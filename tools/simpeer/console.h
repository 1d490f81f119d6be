#pragma once

#include <ostream>

namespace simpeer {

// Where status lines and error lines go.
struct Console {
    std::ostream& out;
    std::ostream& err;
};

} // namespace simpeer
