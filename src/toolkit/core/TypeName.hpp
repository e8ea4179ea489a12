// The full name of a type, namespaces joined with dots ("QEL.Toolkit.Pooling.PoolsManager"), as
// the toolkit's messages print it.
#pragma once

#include <string>
#include <typeinfo>

namespace QEL::Toolkit {

std::string DemangledTypeName(const std::type_info& type);

template <typename T>
std::string FullTypeName() {
    return DemangledTypeName(typeid(T));
}

}  // namespace QEL::Toolkit
