#pragma once
// Names of an enumeration's members, for content (which may write a member by name) and
// for log lines that write keys by member name.

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class E>
requires std::is_enum_v<E>
class EnumNames {
public:
    static void Set(std::initializer_list<std::pair<E, std::string_view>> names) {
        Table().clear();
        for (auto& [value, name] : names) Table().emplace_back(value, std::string(name));
    }
    static bool Has() { return !Table().empty(); }
    // The member's name, or its number when the member has no name.
    static std::string Name(E value) {
        for (auto& [v, n] : Table())
            if (v == value) return n;
        return std::to_string(static_cast<long long>(value));
    }
    static bool IsMember(E value) {
        for (auto& entry : Table())
            if (entry.first == value) return true;
        return false;
    }
    // "(Idle 0, Moving 1, ...)": the members, for error messages.
    static std::string List() {
        std::string text = "(";
        for (auto& [v, n] : Table()) {
            if (text.size() > 1) text += ", ";
            text += n + " " + std::to_string(static_cast<long long>(v));
        }
        return text + ")";
    }
    static bool Parse(std::string_view name, E& out) {
        for (auto& [v, n] : Table())
            if (n == name) {
                out = v;
                return true;
            }
        return false;
    }

private:
    static std::vector<std::pair<E, std::string>>& Table() {
        static std::vector<std::pair<E, std::string>> table;
        return table;
    }
};

template <class E>
std::string EnumName(E value) {
    return EnumNames<E>::Name(value);
}

}  // namespace engine
