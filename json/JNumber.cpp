/*
 * Holds the single instantiations that the header's extern template declarations refer to.
 */
#include "json/JNumber.h"

namespace VelaPlugin::Data::Json {

template class JNumber<std::int32_t>;
template class JNumber<std::int64_t>;
template class JNumber<float>;
template class JNumber<double>;

}  // namespace VelaPlugin::Data::Json
