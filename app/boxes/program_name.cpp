#include "app/boxes/program_name.h"

#include <string_view>

ShortString buildDate() {
    // __DATE__ reads "Mmm dd yyyy".
    constexpr std::string_view date = __DATE__;
    constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::size_t month = months.find(date.substr(0, 3)) / 3 + 1;
    ShortString text(date.substr(7, 4));
    text.append('-');
    text.append(static_cast<uint8_t>('0' + month / 10));
    text.append(static_cast<uint8_t>('0' + month % 10));
    text.append('-');
    text.append(static_cast<uint8_t>(date[4] == ' ' ? '0' : date[4]));
    text.append(static_cast<uint8_t>(date[5]));
    return text;
}

ShortString authorCredit() { return ShortString("by the VLT-Edit project"); }

ShortString titleLine() {
    ShortString line(titleText);
    line.append(" (");
    line.append(buildDate());
    line.append(") ");
    line.append(authorCredit());
    return line;
}
