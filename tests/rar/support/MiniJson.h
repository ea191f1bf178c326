#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rartest {

// Just enough JSON for the fixture descriptions (one object per line).
struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> array;
    std::map<std::string, Json> object;

    const Json& operator[](const std::string& key) const;
    bool isNull() const { return type == Type::Null; }
};

Json parseJson(const std::string& text);  // throws std::runtime_error

}  // namespace rartest
