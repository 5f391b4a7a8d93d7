#pragma once
// Errors the JSON loader hands to its error callbacks.
#include <optional>
#include <typeindex>

namespace Velkor::Data {

class JSONDataError {
public:
    virtual ~JSONDataError() = default;
    virtual std::optional<std::type_index> GetErrorType() const { return std::nullopt; }
};

// The download failed, or its answer did not read as the record.
class JSONDataLoadError : public JSONDataError {
public:
    std::optional<std::type_index> GetErrorType() const override { return std::type_index(typeid(JSONDataLoadError)); }
};

}  // namespace Velkor::Data
