#pragma once
// Readable names of C++ types for log lines: "Nimbrel::Utils::NFunc" and "NFunc".
#include <string>
#include <typeinfo>

std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);
