#include "MiniJson.h"

#include <cstdlib>
#include <stdexcept>

namespace rartest {
namespace {

class Parser {
public:
    explicit Parser(const std::string& t) : t_(t) {}

    Json value() {
        skip();
        if (pos_ >= t_.size()) throw std::runtime_error("JSON: unexpected end");
        char c = t_[pos_];
        Json j;
        if (c == '{') {
            j.type = Json::Type::Object;
            ++pos_;
            skip();
            if (peek('}')) return ++pos_, j;
            do {
                skip();
                std::string key = str();
                skip();
                expect(':');
                j.object[key] = value();
                skip();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            j.type = Json::Type::Array;
            ++pos_;
            skip();
            if (peek(']')) return ++pos_, j;
            do j.array.push_back(value()); while ((skip(), take(',')));
            expect(']');
        } else if (c == '"') {
            j.type = Json::Type::String;
            j.string = str();
        } else if (t_.compare(pos_, 4, "null") == 0) {
            pos_ += 4;
        } else if (t_.compare(pos_, 4, "true") == 0) {
            j.type = Json::Type::Bool, j.boolean = true, pos_ += 4;
        } else if (t_.compare(pos_, 5, "false") == 0) {
            j.type = Json::Type::Bool, pos_ += 5;
        } else {
            char* end = nullptr;
            j.type = Json::Type::Number;
            j.number = std::strtod(t_.c_str() + pos_, &end);
            if (end == t_.c_str() + pos_) throw std::runtime_error("JSON: bad value");
            pos_ = std::size_t(end - t_.c_str());
        }
        return j;
    }

private:
    void skip() {
        while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\n' || t_[pos_] == '\r' || t_[pos_] == '\t')) ++pos_;
    }
    bool peek(char c) const { return pos_ < t_.size() && t_[pos_] == c; }
    bool take(char c) { return peek(c) ? (++pos_, true) : false; }
    void expect(char c) {
        if (!take(c)) throw std::runtime_error(std::string("JSON: expected ") + c);
    }
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) out += char(0xC0 | cp >> 6), out += char(0x80 | (cp & 0x3F));
        else if (cp < 0x10000) out += char(0xE0 | cp >> 12), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
        else out += char(0xF0 | cp >> 18), out += char(0x80 | ((cp >> 12) & 0x3F)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    }
    std::string str() {
        expect('"');
        std::string out;
        while (pos_ < t_.size() && t_[pos_] != '"') {
            char c = t_[pos_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            char e = t_.at(pos_++);
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned cp = unsigned(std::stoul(t_.substr(pos_, 4), nullptr, 16));
                pos_ += 4;
                if (cp >= 0xD800 && cp < 0xDC00 && t_.compare(pos_, 2, "\\u") == 0) {
                    unsigned lo = unsigned(std::stoul(t_.substr(pos_ + 2, 4), nullptr, 16));
                    pos_ += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                appendUtf8(out, cp);
                break;
            }
            default: out += e;
            }
        }
        expect('"');
        return out;
    }

    const std::string& t_;
    std::size_t pos_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& key) const {
    static const Json null;
    auto it = object.find(key);
    return it == object.end() ? null : it->second;
}

Json parseJson(const std::string& text) { return Parser(text).value(); }

}  // namespace rartest
