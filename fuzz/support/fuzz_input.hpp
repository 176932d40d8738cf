// Reading a fuzz input as a sequence of fields, and writing one the same way
// (the seed writer composes its inputs with InputWriter, so every seed is an
// input the harness reads back field by field). An exhausted input reads as
// zeros and empty texts, so every byte string is some input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zr::fuzz {

class Input {
public:
    explicit Input(std::span<const uint8_t> data) : data_(data) {}
    Input(const uint8_t *data, size_t size) : data_(data, size) {}

    // A trivially copyable value from the next sizeof(T) bytes (zeros beyond the end).
    template <typename T>
    T take()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        const size_t n = std::min(sizeof value, data_.size());
        std::memcpy(&value, data_.data(), n);
        data_ = data_.subspan(n);
        return value;
    }

    // The next n bytes, or fewer at the end.
    std::span<const uint8_t> bytes(size_t n)
    {
        const size_t k = std::min(n, data_.size());
        std::span<const uint8_t> out = data_.first(k);
        data_ = data_.subspan(k);
        return out;
    }

    // A text of at most 255 bytes: its length byte, then the bytes (NULs included).
    std::string_view text()
    {
        const std::span<const uint8_t> b = bytes(take<uint8_t>());
        return {reinterpret_cast<const char *>(b.data()), b.size()};
    }

    // Everything not read yet.
    std::span<const uint8_t> rest()
    {
        std::span<const uint8_t> out = data_;
        data_ = {};
        return out;
    }

    bool empty() const { return data_.empty(); }

private:
    std::span<const uint8_t> data_;
};

class InputWriter {
public:
    template <typename T>
    InputWriter &put(const T &value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto *p = reinterpret_cast<const uint8_t *>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof value);
        return *this;
    }
    InputWriter &bytes(std::span<const uint8_t> b)
    {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // The counterpart of Input::text (cut to 255 bytes).
    InputWriter &text(std::string_view t)
    {
        const size_t n = std::min<size_t>(t.size(), 255);
        put(static_cast<uint8_t>(n));
        bytes_.insert(bytes_.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    const std::vector<uint8_t> &data() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace zr::fuzz
