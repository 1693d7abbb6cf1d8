#include "app/main/keyboard_notices.h"

#include <cstdlib>

#include "app/boxes/boxes.h"
#include "events/event_source.h"
#include "events/events.h"

namespace {

struct NoticeState {
    bool altHintShown = false;     // the hint about Alt keys was shown
    bool localeNoticeShown = false;  // the notice about the locale was shown
    char setting[64] = "";         // localeSetting's text
};

NoticeState notices;

// Code page 437's accented letters, which a terminal that sets the eighth bit for Alt
// sends for Alt with a letter (Alt-S as "ó"); never taken as Alt, since a translator may
// mean the letter.
bool isEightBitLetter(uint16_t key) { return (key >= 128 && key <= 165) || key == keyForeignChar; }

void unreadableKeyNotice(uint16_t keyCode) {
    if (keyCode != keyUnreadableChar || notices.localeNoticeShown) return;
    notices.localeNoticeShown = true;
    ShortString first("Characters typed here cannot be read under ");
    first.append(localeSetting());
    first.append(';');
    showMessageBox("Keyboard", first, "start with a UTF-8 locale");
}

}  // namespace

const char* localeSetting() {
    // The first of these that is set decides the character set, as setlocale reads them.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        ShortString text(name);
        text.append('=');
        text.append(value);
        text.cutTo(sizeof notices.setting - 1);
        for (int i = 0; i < text.length(); ++i) notices.setting[i] = static_cast<char>(text.at(i));
        notices.setting[text.length()] = '\0';
        return notices.setting;
    }
    return "LANG=C";
}

void noteEightBitLetter(uint16_t key) {
    if (!isEightBitLetter(key) || notices.altHintShown) return;
    notices.altHintShown = true;
    showMessageBox("Keyboard", "Alt keys reach the editor as letters here:",
                   "use Esc then the letter, or set metaSendsEscape");
}

void watchUnreadableKeys() { setKeyNoticeHook(unreadableKeyNotice); }

void resetKeyboardNotices() { notices = NoticeState{}; }
