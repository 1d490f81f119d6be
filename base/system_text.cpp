/*
 * Maps an errno value to its text through the generic error category.
 */
#include "base/system_text.h"

#include <system_error>

std::string SystemText(int error) {
    return std::generic_category().message(error);
}
