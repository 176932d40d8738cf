// Base64 of captured packet bytes, as the key=value threat text carries them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr {

// Characters the encoding of n bytes takes, without the NUL.
constexpr size_t base64_encoded_len(size_t n) { return (n + 2) / 3 * 4; }

// Encodes data into out and terminates it. out must hold base64_encoded_len + 1
// characters; returns the encoded length.
size_t base64_encode(std::span<const uint8_t> data, char *out);

}  // namespace zr
