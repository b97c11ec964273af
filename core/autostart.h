#pragma once
// Starting the program when the user logs in: what "Автозапуск при загрузке"
// switches on and off.
//
// Both operations may be called any number of times; each rewrites the
// whole entry, so an entry always follows the program's latest path.

#include <string>

namespace glazolad {

class Autostart {
public:
    virtual ~Autostart() = default;

    // Makes the login start the program at programPath (an absolute path to
    // its executable). False when the entry could not be written; whatever
    // entry there was then stays as it was.
    virtual bool enable(const std::string& programPath) = 0;

    // Keeps the entry but makes it start nothing. False when the entry could
    // not be written.
    virtual bool disable() = 0;
};

} // namespace glazolad
