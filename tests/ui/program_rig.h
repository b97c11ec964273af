#pragma once
// A whole program on fakes: every service recorded, the clock where the test
// puts it, Settings.ini in a folder of the test's own (the program keeps it
// beside its executable, which here "lies" in that folder). Its windows are
// drawn by the Qt native layer on Qt's offscreen platform.

#include "fakes/fake_services.h"
#include "store/ini_file.h"
#include "store/temp_folder.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/qt/qt_native.h"
#include "ui/main_form.h"
#include "ui/program.h"

#include <QCoreApplication>
#include <QEvent>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace glazolad::testing {

// The folder comes first: the services name the executable in it.
struct ProgramFolder {
    TempFolder folder;
};

struct ProgramRig : ProgramFolder, FakeServices {
    toolkit::qt::QtNative native{"Глазолад"};
    toolkit::model::Toolkit toolkit{native};
    std::unique_ptr<ui::Program> program;

    ProgramRig() : FakeServices(folder.file("glazolad")) {
        native.setToolkit(toolkit);
        clock.time = {2016, 6, 21, 12, 0, 0};
    }
    // The windows go before the toolkit, and what they left for the event
    // loop with them.
    ~ProgramRig() {
        program.reset();
        settle();
    }

    // Delivers what is pending: posted calls, the events they lead to, and
    // the deletions left for the event loop.
    static void settle() {
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::string iniPath() const { return folder.file("Settings.ini"); }

    void writeIni(const std::string& text) const {
        std::ofstream(iniPath(), std::ios::binary) << text;
    }

    // The keys of one section of Settings.ini as the file lists them, read
    // from its lines (a line's carriage return is not part of its key).
    std::vector<std::string> iniKeys(const std::string& section) const {
        std::ifstream file(iniPath(), std::ios::binary);
        std::vector<std::string> keys;
        bool inSection = false;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty() && line.front() == '[') {
                inSection = line == "[" + section + "]";
            } else if (inSection && line.find('=') != std::string::npos) {
                keys.push_back(line.substr(0, line.find('=')));
            }
        }
        return keys;
    }

    struct IniValue {
        std::string section, key, value;
    };
    // Settings.ini as a program run from scratch writes it at exit, with the
    // given values changed afterwards. The program that wrote it is gone.
    void seedIni(const std::vector<IniValue>& values) {
        start().unload();
        program.reset();
        for (const auto& v : values) {
            WriteIni(iniPath(), v.section, v.key, v.value);
        }
        display.loaded.clear();
        messages.shown.clear();
        shell.opened.clear();
        autostart.calls.clear();
        tray.calls.clear();
    }

    // A new program (not started: its main window does not exist yet).
    ui::Program& make() {
        return make(ui::ProgramValues{"https://site.example/",
                                      "https://site.example/new/",
                                      "https://site.example/error/",
                                      "mail@site.example",
                                      {}});
    }
    ui::Program& make(ui::ProgramValues values) {
        values.INI_Path = iniPath();
        program.reset();
        settle();
        program = std::make_unique<ui::Program>(toolkit, services, std::move(values));
        return *program;
    }

    // The program started as main() starts it: the main window created and
    // loaded, and the rest of its start that follows the first paint (which
    // creates the other windows hidden).
    ui::MainForm& start() {
        if (!program) {
            make();
        }
        ui::MainForm& main = program->Main_form.get();
        main.finishStart();
        return main;
    }
};

} // namespace glazolad::testing
