// The JSON object another service answers with (the login bridge's answer),
// read from the bytes it sent.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace tessaro {

// The JSON object in `bytes`, or nothing when they hold anything else.
// Bytes that start with FF FE are UTF-16 little-endian text; any other bytes
// are UTF-8, with or without the byte-order mark EF BB BF. The text ends at
// its first zero character. Parsing is strict: ill-formed text, ill-formed
// UTF-8 or UTF-16 (a lone surrogate, say), trailing garbage and values other
// than an object all give nothing, as do two bytes or fewer.
std::optional<nlohmann::json> ReadJsonObject(std::string_view bytes);

}  // namespace tessaro
