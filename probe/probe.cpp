/*
 * Keeps a table of handlers by op name and answers a line by parsing it, finding its op and
 * calling the handler. Bad requests and exceptions from handlers become an error object named
 * "probe", so one bad line does not end the run.
 */
#include "probe/probe.h"

#include "core/failure.h"

#include <map>

namespace glazolad::probe {

namespace {

// The table is built on the first call, so ops can be registered from other files' static
// initialisers in whatever order those run.
std::map<std::string, Handler>& ops() {
    static std::map<std::string, Handler> table;
    return table;
}

Json probeError(const std::string& description) {
    return Json{{"error", {{"name", "probe"}, {"description", description}}}};
}

} // namespace

bool registerOps(std::initializer_list<std::pair<const char*, Handler>> list) {
    for (const auto& [name, handler] : list) {
        // A name registered twice keeps the later handler.
        ops()[name] = handler;
    }
    return true;
}

// The result refers into request, so it must not outlive it.
const Json& field(const Json& request, const char* name) {
    auto it = request.find(name);
    if (it == request.end()) {
        throw ProbeError{std::string("missing field \"") + name + "\""};
    }
    return *it;
}

Json failureJson(const Failure& failure) {
    return Json{{"name", failure.name},
                {"number", static_cast<int>(failure.number)},
                {"description", failure.description},
                {"line", failure.line}};
}

Json answerLine(const std::string& line) {
    try {
        const Json request = Json::parse(line);
        if (!request.is_object()) {
            return probeError("a request is a JSON object");
        }
        const auto op = request.find("op");
        if (op == request.end() || !op->is_string()) {
            return probeError("missing \"op\"");
        }
        const auto handler = ops().find(op->get<std::string>());
        if (handler == ops().end()) {
            return probeError("unknown op \"" + op->get<std::string>() + "\"");
        }
        return handler->second(request);
    } catch (const ProbeError& e) {
        // ProbeError does not derive from std::exception, so the handler below would not catch it.
        return probeError(e.description);
    } catch (const std::exception& e) {
        return probeError(e.what());
    }
}

} // namespace glazolad::probe
