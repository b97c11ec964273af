#pragma once
// Test printers under Wine: a printer of Wine's PostScript driver whose port
// is a file, for the tests and tools that need a printer to print on or a
// printer dialog to cancel. The spooler's functions are taken from
// winspool.drv when first used, not imported: a test can then add a printer
// in a process that has not loaded the printing stack before.

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <string>

namespace glazolad::testing {

// The spooler's function `name`, of the type `Function` declared in
// winspool.h; null without it.
template <typename Function> Function* spoolerFunction(const char* name) {
    const HMODULE spooler = LoadLibraryW(L"winspool.drv");
    if (!spooler) {
        return nullptr;
    }
    // Through the type that stands for any function, to the one it is.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(spooler, name)));
}

// The default printer's name; empty without one.
inline std::wstring defaultPrinterName() {
    const auto get = spoolerFunction<decltype(GetDefaultPrinterW)>("GetDefaultPrinterW");
    wchar_t name[256];
    DWORD size = 256;
    return get && get(name, &size) ? std::wstring(name) : std::wstring();
}

// Makes the printer `name` the default one.
inline bool setDefaultPrinter(const std::wstring& name) {
    const auto set = spoolerFunction<decltype(SetDefaultPrinterW)>("SetDefaultPrinterW");
    return set && set(name.c_str());
}

// A printer of Wine's PostScript driver that prints to a file, described by
// a small PPD of an A4 PostScript printer.
inline bool addFilePrinter(const std::wstring& name, const std::wstring& port) {
    const auto driverDirectory =
        spoolerFunction<decltype(GetPrinterDriverDirectoryW)>("GetPrinterDriverDirectoryW");
    const auto addDriver = spoolerFunction<decltype(AddPrinterDriverW)>("AddPrinterDriverW");
    const auto addPrinter = spoolerFunction<decltype(AddPrinterW)>("AddPrinterW");
    const auto closePrinter = spoolerFunction<decltype(ClosePrinter)>("ClosePrinter");
    if (!driverDirectory || !addDriver || !addPrinter || !closePrinter) {
        return false;
    }
    wchar_t folder[MAX_PATH];
    DWORD size = 0;
    if (!driverDirectory(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder,
                         &size)) {
        return false;
    }
    std::ofstream ppd((std::wstring(folder) + L"\\glazolad-test.ppd").c_str(), std::ios::binary);
    ppd << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"GLAZTEST.PPD\"\n*Manufacturer: \"Glazolad\"\n"
           "*Product: \"(Test printer)\"\n*ModelName: \"Glazolad test printer\"\n"
           "*ShortNickName: \"Glazolad test printer\"\n*NickName: \"Glazolad test printer\"\n"
           "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
           "*DefaultColorSpace: Gray\n*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"12 12 583 "
           "830\"\n"
           "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
           "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
    ppd.close();
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(L"Wine PostScript Driver");
    driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
    driver.pDataFile = const_cast<wchar_t*>(L"glazolad-test.ppd");
    driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
    driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
    addDriver(nullptr, 3, reinterpret_cast<BYTE*>(&driver));
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<wchar_t*>(name.c_str());
    printer.pPortName = const_cast<wchar_t*>(port.c_str());
    printer.pDriverName = driver.pName;
    printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    printer.pDatatype = const_cast<wchar_t*>(L"RAW");
    printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    if (HANDLE added = addPrinter(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) {
        closePrinter(added);
    } else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
        return false;
    }
    HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!dc) {
        return false;
    }
    DeleteDC(dc);
    return true;
}

} // namespace glazolad::testing
