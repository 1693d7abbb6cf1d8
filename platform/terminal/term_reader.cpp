#include "platform/terminal/term_reader.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/clock.h"
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_session.h"

namespace {

constexpr int fifoSize = 2048;
constexpr std::size_t readChunk = 256;
constexpr std::uint8_t queueKeyboard = 1, queueMouse = 2;

struct TermInputState {
    InputDecoder decoder;              // bytes to items
    InputItem fifo[fifoSize];          // decoded items not yet taken, oldest at head
    int head = 0;                      // index of the oldest item
    int count = 0;                     // items held
    std::int32_t lastStamp = 0;        // time stamp of the last item
    std::uint8_t lastQueue = 0;        // which queue that item goes to (0: none yet)
    bool inputEnded = false;           // the terminal's input ended (hang-up); never polled again
};

TermInputState& input() {
    static TermInputState state;
    return state;
}

// Stamps items in arrival order: never earlier than the item before, and one tick later
// when the item goes to the other queue than the one before at the same tick, so that
// merging the two queues by time keeps the order in which the terminal sent them.
void stamp(TermInputState& s, InputItem& item, std::int32_t now) {
    std::uint8_t queue = item.kind == itemMouse ? queueMouse : queueKeyboard;
    std::int32_t t = now;
    if (s.lastQueue != 0) {
        // Compared as a difference, so that the count wrapping after 24 days is no step back.
        auto ahead = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) - static_cast<std::uint32_t>(s.lastStamp));
        if (ahead <= 0) {
            t = s.lastStamp;
            if (queue != s.lastQueue) t = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) + 1);
        }
    }
    // The largest count is the mark of the no-event record; no event may carry it.
    if (t == 0x7FFFFFFF) t = 0x7FFFFFFE;
    item.time = t;
    s.lastStamp = t;
    s.lastQueue = queue;
}

// While the small-terminal notice is shown no key or click acts on the screen hidden
// behind it, except the key the notice names. A terminal of 24 rows shows the screen from
// its row 1, so its mouse rows are one higher on the screen.
bool admitted(InputItem& item) {
    if (item.kind == itemReply) return true;
    if (terminalTooSmall()) {
        if (item.kind == itemKey && item.keystroke && item.charCode == 3) terminalNoticeKey();
        return item.kind == itemSuspend;
    }
    if (item.kind == itemMouse) item.y = static_cast<std::uint16_t>(item.y + terminalHiddenRows());
    return true;
}

// Appends decoded items; Ctrl-Z is acted on here, after the keys typed before it.
void append(TermInputState& s, InputItem* items, std::size_t n, std::int32_t now) {
    bool suspend = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!admitted(items[i])) continue;
        if (items[i].kind == itemSuspend) {
            suspend = true;
            continue;
        }
        if (s.count == fifoSize) break;  // cannot happen: reads are sized to the room left
        stamp(s, items[i], now);
        s.fifo[(s.head + s.count) % fifoSize] = items[i];
        ++s.count;
    }
    if (suspend) terminalSuspend();
}

std::size_t room(const TermInputState& s) { return static_cast<std::size_t>(fifoSize - s.count); }

void decodeInto(TermInputState& s, const std::uint8_t* bytes, std::size_t length, std::int64_t now) {
    InputItem items[decodeCapacity(readChunk)];
    while (length > 0) {
        std::size_t n = length < readChunk ? length : readChunk;
        std::size_t made = decodeInput(s.decoder, bytes, n, now, items, decodeCapacity(n));
        append(s, items, made, static_cast<std::int32_t>(now));
        bytes += n;
        length -= n;
    }
}

void resolveDue(TermInputState& s, std::int64_t now) {
    InputItem items[decodeCapacity(0)];
    std::size_t made = decodeTimeout(s.decoder, now, items, decodeCapacity(0));
    append(s, items, made, static_cast<std::int32_t>(now));
}

}  // namespace

bool readTerminalInput(int timeoutMs) {
    TermInputState& s = input();
    std::int64_t now = monotonicMilliseconds();
    resolveDue(s, now);
    int fd = !s.inputEnded && terminalAvailable() ? terminalInputFd() : -1;
    // Read only as much as the FIFO can take decoded; the rest waits in the terminal.
    std::size_t chunk = readChunk;
    while (chunk > 0 && decodeCapacity(chunk) > room(s)) chunk /= 2;
    if (chunk == 0) {  // full: the items must be taken before more is read
        if (timeoutMs < 0) return true;
        fd = -1;
    }
    int wait = timeoutMs;
    std::int64_t deadline = decoderDeadline(s.decoder);
    if (deadline >= 0) {
        std::int64_t left = deadline > now ? deadline - now : 0;
        if (wait < 0 || left < wait) wait = static_cast<int>(left);
    }
    // A resize or a continue that comes once the flush has looked at the signals (while
    // its frame is still being written, say) stays pending until ppoll() lets it in, and
    // then ends the wait at once instead of waiting for the next key. End signals are let
    // in during the flush, which they cut short, and held from its end to the wait.
    sigset_t wake, ends, normal;
    sigemptyset(&wake);
    sigaddset(&wake, SIGWINCH);
    sigaddset(&wake, SIGCONT);
    sigemptyset(&ends);
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&ends, sig);
    sigprocmask(SIG_BLOCK, &wake, &normal);
    if (wait != 0) terminalFlush();
    sigprocmask(SIG_BLOCK, &ends, nullptr);
    terminalHandleSignals();
    pollfd p{fd, POLLIN, 0};
    timespec limit{wait / 1000, static_cast<long>(wait % 1000) * 1000000L};
    int ready = ppoll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, wait < 0 ? nullptr : &limit, &normal);
    sigprocmask(SIG_SETMASK, &normal, nullptr);
    terminalHandleSignals();
    if (ready > 0 && fd >= 0 && p.revents != 0) {
        std::uint8_t buffer[readChunk];
        ssize_t got = (p.revents & POLLNVAL) ? 0 : read(fd, buffer, chunk);
        if (got > 0) {
            decodeInto(s, buffer, static_cast<std::size_t>(got), monotonicMilliseconds());
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The terminal is gone, and its hang-up signal may never come (ignored under
            // nohup): the end is the same.
            s.inputEnded = true;
            terminalInputGone();
        }
    }
    resolveDue(s, monotonicMilliseconds());
    return s.count > 0;
}

void feedTerminalInput(const std::uint8_t* bytes, std::size_t length, std::int64_t now) {
    TermInputState& s = input();
    resolveDue(s, now);
    decodeInto(s, bytes, length, now);
}

bool peekInputItem(InputItem& item) {
    TermInputState& s = input();
    if (s.count == 0) return false;
    item = s.fifo[s.head];
    return true;
}

bool takeInputItem(InputItem& item) {
    TermInputState& s = input();
    if (s.count == 0) return false;
    item = s.fifo[s.head];
    s.head = (s.head + 1) % fifoSize;
    --s.count;
    return true;
}

void termInputSetByteMap(const std::uint8_t* cp437OfByte, const bool* unreadable) {
    decoderSetByteMap(input().decoder, cp437OfByte, unreadable);
}

void termInputReset() {
    TermInputState& s = input();
    decoderReset(s.decoder);
    s.head = 0;
    s.count = 0;
    s.lastStamp = 0;
    s.lastQueue = 0;
    s.inputEnded = false;
}

// ---- the pause ----

namespace {

struct PauseState {
    void (*handler)(int ms) = nullptr;  // set by tests only
};

PauseState state;

}  // namespace

void setPauseHandler(void (*handler)(int ms)) { state.handler = handler; }

void pauseMilliseconds(int ms) {
    if (state.handler) {
        state.handler(ms);
        return;
    }
    std::int64_t end = monotonicMilliseconds() + (ms > 0 ? ms : 0);
    terminalFlush();
    for (;;) {
        std::int64_t left = end - monotonicMilliseconds();
        if (left <= 0) return;
        readTerminalInput(static_cast<int>(left));
    }
}
