#include "data/city_table.h"

namespace glazolad {
namespace {

// The items come from data/cities.txt, written out as string literals into
// the build tree when CMake configures the project (see data/sources.cmake),
// so that the text file stays the one place the table is kept.
constexpr std::string_view kItems[] = {
#include "city_table_items.inc"
};

} // namespace

std::span<const std::string_view> cityTable() {
    return kItems;
}

} // namespace glazolad
