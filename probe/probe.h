#pragma once
// glazolad-probe: one JSON request per line on stdin, one JSON answer per line
// on stdout, so that the pure cores can be checked against reference vectors
// in one process. Each area of the program registers its ops from its own file.

#include "core/failure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace glazolad::probe {

using Json = nlohmann::json;

// An op's handler: reads the request, returns the answer. A handler may throw
// ProbeError (or nlohmann's json exceptions) for a malformed request.
using Handler = std::function<Json(const Json& request)>;

struct ProbeError {
    std::string description;
};

// Registers ops at static initialisation; returns true so it can seed a static.
bool registerOps(std::initializer_list<std::pair<const char*, Handler>> ops);

// The answer for one input line (never throws).
Json answerLine(const std::string& line);

// Helpers for handlers.
const Json& field(const Json& request, const char* name); // throws ProbeError when missing
Json failureJson(const Failure& failure);

} // namespace glazolad::probe
