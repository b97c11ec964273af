// The native layer suite on Qt: real widgets, the user's clicks and keys.

#include "qt_driver.h"

#include "toolkit_model/native_contract.h"

namespace glazolad::toolkit::model {

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, NativeContract, ::testing::Types<qt::QtDriver>);

} // namespace glazolad::toolkit::model
