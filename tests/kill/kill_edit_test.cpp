// Editing runs ended at a random moment, many times: a script edits the library in the
// editor in a pseudo-terminal (texts confirmed with OK, typed into an open edit dialog
// and left there, given up with Abort) and kills it with SIGKILL, which nothing can catch,
// or crashes it (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT). After every trial the
// recovery file must hold every string as it stood a second before the end (or as it was
// changed after that), the crash must have given the terminal back with the line that
// names the file, and the next start must offer it; Recover shows it, and the next trial
// edits on from there. VLT_KILL_SEED repeats a run.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"

using namespace editor_e2e;

namespace {

namespace fs = std::filesystem;

constexpr int shownStrings = 23;  // the first page: strings 0 to 22, all up to 50 characters
constexpr int waitMs = 5000;
constexpr uint64_t keptWithinMs = 1000;

// One value a string took, as the script saw it on the screen: confirmed, typed into the
// open dialog, or back to the confirmed text after Abort. seenAt is when the screen showed
// it (not before the editor had it); a value sent but not yet seen has no seenAt.
struct Value {
    std::string text;
    uint64_t seenAt = UINT64_MAX;
};

struct Trial {
    std::vector<Value> history[shownStrings];  // per string, in order
    std::string confirmed[shownStrings];       // what OK last stored
    int selected = 0;
    uint64_t killAt = 0;
    uint64_t modifiedSeenAt = UINT64_MAX;      // since then the library has unsaved changes
    int confirmedEdits = 0, typedTexts = 0, aborted = 0;
};

uint64_t now() { return ptyNowMs(); }

std::string original(int i) { return "Text " + std::to_string(i); }

void writeLibrary(const fs::path& path) {
    heapReset();
    libraryReset();
    ASSERT_EQ(loadLibrary(""), statusNewLibrary);
    for (int i = 0; i < 314; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(original(i))));
    ASSERT_EQ(saveLibrary(ShortString(path.string()), "DEUTSCH"), statusDone);
    libraryReset();
}

// The first strings of a library file, or nothing when it does not load.
bool readStrings(const fs::path& path, std::vector<std::string>& strings, std::string& language) {
    heapReset();
    libraryReset();
    if (loadLibrary(ShortString(path.string())) != statusDone) return false;
    strings.clear();
    for (int i = 0; i < shownStrings; ++i) strings.push_back(libraryString(i).str());
    language = libraryLanguage().str();
    libraryReset();
    return true;
}

class EditingRun {
public:
    EditingRun(int signal, unsigned seed) : signal_(signal), random_(seed) {}

    PtySession s;
    EditorCopy copy;
    int signal_;
    std::mt19937 random_;
    int offered = 0, withoutChanges = 0;
    int confirmedEdits = 0, typedTexts = 0, aborted = 0, dueValues = 0;  // over all trials

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string word() {
        std::string w;
        const int length = uniform(1, 6);
        for (int i = 0; i < length; ++i) w += static_cast<char>('a' + uniform(0, 25));
        return w;
    }
    bool killTime(const Trial& t) const { return now() >= t.killAt; }

    // Waits for what the screen must show, or for the moment of the kill; false at the kill.
    template <class Predicate>
    bool waitFor(const Trial& t, Predicate shown, const char* what) {
        const bool done = ptyWaitUntil(s, [&] { return shown() || killTime(t); }, waitMs);
        EXPECT_TRUE(done) << what << "\n" << ptyScreenText(s);
        return done && !killTime(t);
    }
    void pause(const Trial& t, int ms) {
        const uint64_t end = std::min<uint64_t>(now() + static_cast<uint64_t>(ms), t.killAt);
        ptyWaitUntil(s, [&] { return now() >= end; }, ms + 100);
    }
    std::string rowText(int i) { return cellText(s, 40, 1 + i, 39); }
    static std::string shownAs(const std::string& text) { return (text + std::string(39, ' ')).substr(0, 39); }

    // Starts the editor; takes what it offers. The strings it then shows start the trial.
    void start(Trial& t, bool offerExpected) {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, {"HOME=" + copy.dir.string()},
                             copy.dir.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Not now >") != std::string::npos ||
                                                  ptyRowText(s, 24).find("DEUTSCH (GERMAN.VLT)") != std::string::npos; },
                                 waitMs)) << ptyScreenText(s);
        const bool offer = ptyScreenText(s).find("Not now >") != std::string::npos;
        EXPECT_EQ(offer, offerExpected) << ptyScreenText(s);
        if (offer) {
            ++offered;
            t.modifiedSeenAt = 0;
            EXPECT_NE(ptyScreenText(s).find("Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save"),
                      std::string::npos) << ptyScreenText(s);
            ptySend(s, "\r");
            ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find("*DEUTSCH (GERMAN.VLT)") != std::string::npos; },
                                     waitMs)) << ptyScreenText(s);
        }
        std::vector<std::string> strings;
        std::string language;
        const fs::path from = copy.dir / (offer ? "GERMAN.VLT.save" : "GERMAN.VLT");
        ASSERT_TRUE(readStrings(from, strings, language)) << from;
        for (int i = 0; i < shownStrings; ++i) {
            ASSERT_TRUE(ptyWaitUntil(s, [&] { return rowText(i) == shownAs(strings[i]); }, waitMs))
                << "string " << i << " shows \"" << rowText(i) << "\", the file has \"" << strings[i] << "\"";
            t.confirmed[i] = strings[i];
            t.history[i] = {Value{strings[i], 0}};
        }
    }

    // One edit: select a string, open it, type, and confirm, give up or leave it open.
    void edit(Trial& t) {
        const int k = uniform(0, shownStrings - 1);
        for (; t.selected < k; ++t.selected) ptySend(s, "\x1b[B");
        for (; t.selected > k; --t.selected) ptySend(s, "\x1b[A");
        ptySend(s, "\r");
        const std::string title = " Edit " + std::to_string(k) + " ";
        if (!waitFor(t, [&] { return ptyRowText(s, 6).find(title) != std::string::npos; }, "the edit dialog")) return;
        std::string text;
        const int chunks = uniform(1, 3);
        for (int c = 0; c < chunks; ++c) {
            const std::string more = (c == 0 ? "" : " ") + word();
            ptySend(s, (c == 0 ? "\x1b[1;5H" : "") + more);  // Ctrl-Home empties the field first
            text += more;
            t.history[k].push_back(Value{text});
            if (!waitFor(t, [&] { return ptyScreenText(s).find("New string:[" + text) != std::string::npos; },
                         "the typed text"))
                return;
            t.history[k].back().seenAt = now();
            ++t.typedTexts;
            pause(t, uniform(0, 1100));
            if (killTime(t)) return;
        }
        const int end = uniform(0, 9);
        if (end == 9) return;  // left open: the next edit types on where the dialog is
        const bool ok = end < 7;
        ptySend(s, ok ? "\r" : "\x1b");
        const bool changes = ok && text != t.confirmed[k];
        if (ok) t.confirmed[k] = text;
        t.history[k].push_back(Value{t.confirmed[k]});
        if (!waitFor(t, [&] { return ptyRowText(s, 6).find(title) == std::string::npos && rowText(k) == shownAs(t.confirmed[k]); },
                     "the dialog closed"))
            return;
        closed(t, k, changes);
        ok ? ++t.confirmedEdits : ++t.aborted;
    }

    // The dialog of string k has closed on the screen; OK with another text has made the
    // library's changes unsaved.
    static void closed(Trial& t, int k, bool changes) {
        t.history[k].back().seenAt = now();
        if (changes && t.modifiedSeenAt == UINT64_MAX) t.modifiedSeenAt = t.history[k].back().seenAt;
    }

    // Edits in a dialog that was left open go on in it: Enter there confirms it first.
    void run(Trial& t) {
        while (!killTime(t)) {
            if (ptyRowText(s, 6).find(" Edit ") != std::string::npos) {
                const int k = t.selected;
                ptySend(s, "\r");
                const bool changes = t.history[k].back().text != t.confirmed[k];
                t.confirmed[k] = t.history[k].back().text;
                t.history[k].push_back(Value{t.confirmed[k]});
                if (!waitFor(t, [&] { return ptyRowText(s, 6).find(" Edit ") == std::string::npos; }, "OK")) return;
                closed(t, k, changes);
                ++t.confirmedEdits;
            }
            edit(t);
            pause(t, uniform(0, 500));
        }
    }

    // A string's values with the milliseconds before the end at which they were seen.
    static std::string historyText(const std::vector<Value>& values, uint64_t endedAt) {
        std::string text;
        for (const Value& v : values)
            text += "\"" + v.text + "\" " +
                    (v.seenAt == UINT64_MAX ? std::string("unseen") : std::to_string(static_cast<long long>(endedAt - v.seenAt))) +
                    " ms; ";
        return text;
    }

    // The recovery file against the history: each string as it stood a second before the
    // end, or a value it took after that. Returns whether the next start must offer it.
    bool check(const Trial& t, int trial, uint64_t endedAt) {
        const uint64_t due = endedAt - keptWithinMs;
        // Without a recovery file only while the library had no unsaved changes: nothing
        // confirmed a second before, and every string back as it was at some moment since.
        bool mustBeThere = t.modifiedSeenAt <= due;
        int changedStrings = 0, dueValues = 0;
        std::vector<std::string> strings;
        std::string language;
        const bool present = readStrings(copy.dir / "GERMAN.VLT.save", strings, language);
        for (int i = 0; i < shownStrings; ++i) {
            std::size_t first = 0;  // the value it had at the due time
            for (std::size_t j = 0; j < t.history[i].size(); ++j)
                if (t.history[i][j].seenAt <= due) first = j;
            if (first > 0) ++dueValues;
            bool found = false, wasOriginal = false;
            for (std::size_t j = first; j < t.history[i].size(); ++j) {
                found = found || (present && t.history[i][j].text == strings[i]);
                wasOriginal = wasOriginal || t.history[i][j].text == original(i);
            }
            if (!wasOriginal) mustBeThere = true;
            if (!present) continue;
            EXPECT_TRUE(found) << "trial " << trial << ", string " << i << ": \"" << strings[i] << "\", due \""
                               << t.history[i][first].text << "\"; " << historyText(t.history[i], endedAt);
            if (strings[i] != original(i)) ++changedStrings;
        }
        if (mustBeThere) {
            EXPECT_TRUE(present) << "trial " << trial << ": no recovery file";
        }
        if (present) {
            EXPECT_EQ(language, "DEUTSCH");
        }
        std::printf("trial %2d %-4s after %4llu ms: %d confirmed, %d typed, %d given up, %d strings changed more "
                    "than a second before; %s\n",
                    trial, sigabbrev_np(signal_), static_cast<unsigned long long>(t.killAt - startedAt_),
                    t.confirmedEdits, t.typedTexts, t.aborted, dueValues,
                    present ? ("the recovery file holds them (" + std::to_string(changedStrings) +
                               " strings changed in all)").c_str()
                            : "nothing unsaved was due, no recovery file");
        if (!present) ++withoutChanges;
        confirmedEdits += t.confirmedEdits;
        typedTexts += t.typedTexts;
        aborted += t.aborted;
        this->dueValues += dueValues;
        return present;
    }

    // The end: SIGKILL, or a crash that gives the terminal back and names the file (which
    // it only names when it has written one; a crash removes none).
    void end() {
        ptyKill(s, signal_);
        ASSERT_TRUE(ptyWaitExit(s, waitMs));
        const bool changesKept = fs::exists(copy.dir / "GERMAN.VLT.save");
        EXPECT_EQ(s.termSignal, signal_);
        if (signal_ == SIGKILL) return;
        EXPECT_EQ(ptyTermios(s), s.termiosBefore);
        EXPECT_FALSE(s.altScreen);
        if (changesKept) {
            EXPECT_TRUE(ptyWaitText(s, "Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save", waitMs))
                << ptyScreenText(s);
        }
    }

    void trials(int count) {
        writeLibrary(copy.dir / "GERMAN.VLT");
        bool offer = false;
        for (int trial = 1; trial <= count; ++trial) {
            Trial t;
            ASSERT_NO_FATAL_FAILURE(start(t, offer));
            startedAt_ = now();
            t.killAt = startedAt_ + static_cast<uint64_t>(uniform(300, 3500));
            run(t);
            const uint64_t endedAt = now();
            ASSERT_NO_FATAL_FAILURE(end());
            offer = check(t, trial, endedAt);
            if (::testing::Test::HasFailure()) return;
        }
        std::printf("%s: %d trials (%d edits confirmed, %d texts typed, %d given up), every one kept what was "
                    "due (%d strings changed more than a second before an end); %d recoveries offered and taken, "
                    "%d trials ended with nothing unsaved due\n",
                    sigabbrev_np(signal_), count, confirmedEdits, typedTexts, aborted, dueValues, offered,
                    withoutChanges);
    }

private:
    uint64_t startedAt_ = 0;
};

unsigned seed() {
    const char* given = std::getenv("VLT_KILL_SEED");
    const unsigned value = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                 : static_cast<unsigned>(std::random_device{}());
    std::printf("seed %u (VLT_KILL_SEED repeats it)\n", value);
    return value;
}

}  // namespace

// Three runs of ten, which the test command runs side by side.
class KillEdit : public ::testing::TestWithParam<int> {};

TEST_P(KillEdit, SigkillAtRandomMomentsLosesNothingDue) { EditingRun(SIGKILL, seed()).trials(10); }

INSTANTIATE_TEST_SUITE_P(Runs, KillEdit, ::testing::Values(1, 2, 3));

class CrashEdit : public ::testing::TestWithParam<int> {};

TEST_P(CrashEdit, CrashAtRandomMomentsGivesTheTerminalBackAndLosesNothingDue) { EditingRun(GetParam(), seed()).trials(6); }

INSTANTIATE_TEST_SUITE_P(Signals, CrashEdit, ::testing::Values(SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });
