#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

using TClock = std::chrono::steady_clock;

// An X server of its own for a benchmark: Xvfb with the openbox window manager,
// both ended when this goes.
class TXServer final {
  public:
    TXServer(int width, int height);
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    const std::string& Display() const { return display_; }

  private:
    pid_t server_ = 0;
    pid_t windowManager_ = 0;
    std::string display_;
};

// A program started in a folder of its own, with the X server's platform, its
// state folder inside that folder and its output thrown away; ended when this
// goes.
class TProgram final {
  public:
    TProgram(const std::string& path, const std::filesystem::path& folder);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // A figure of the process's memory from /proc, in MiB: "VmHWM" is its peak.
    double MemoryMiB(const std::string& field) const;

  private:
    pid_t pid_ = 0;
};

// A rectangle in a window's own coordinates.
struct TArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Meets(const xcb_rectangle_t& other) const {
        return other.x < x + width && x < other.x + other.width && other.y < y + height &&
               y < other.y + other.height;
    }
};

// One report of the X server that a window's pixels were drawn.
struct TPaint {
    xcb_window_t window = 0;
    xcb_rectangle_t area{};
    // The window's size, as the report gives it.
    xcb_rectangle_t geometry{};
    TClock::time_point at;
};

// A client of the X server that works other programs' windows as a user would,
// with input injected through XTest, and sees when their pixels change through
// the DAMAGE extension: every window made on the screen is watched from its
// creation on, so that even its first paint is seen.
class TXScreen final {
  public:
    explicit TXScreen(const std::string& display);
    ~TXScreen();
    TXScreen(const TXScreen&) = delete;
    TXScreen& operator=(const TXScreen&) = delete;

    // A key pressed and let go at once; the key is named by its X keysym.
    void Key(std::uint32_t keysym);
    // A key pressed with a modifier held (Alt, Control).
    void Chord(std::uint32_t modifier, std::uint32_t keysym);
    // Small letters, digits and blanks, key by key.
    void Type(const std::string& text);
    // A click of the left button at a point of the window.
    void Click(xcb_window_t window, int x, int y);
    void Move(xcb_window_t window, int x, int y);
    void Flush();

    // Waits for the first paint that the test accepts, until the deadline.
    std::optional<TPaint> WaitForPaint(const std::function<bool(const TPaint&)>& wanted,
                                       TClock::duration patience);
    // Waits until the window's program has handled everything sent so far and
    // no paint has come for a while.
    void Settle(xcb_window_t window);
    // Takes every report that has come and waits on for the given time.
    void Drain(TClock::duration time);

    // The title of a window; empty for one without.
    std::string Title(xcb_window_t window);
    // Whether the window was made after the moment. Reports of windows already
    // closed may still be waiting to be read.
    bool MadeAfter(xcb_window_t window, TClock::time_point moment) const;

  private:
    void Handle(xcb_generic_event_t* event, const std::function<bool(const TPaint&)>* wanted,
                std::optional<TPaint>& found);
    // Handles events until the test is met or the deadline passes.
    void Pump(TClock::time_point deadline, const std::function<bool()>& done,
              const std::function<bool(const TPaint&)>* wanted, std::optional<TPaint>& found);
    xcb_keycode_t KeycodeOf(std::uint32_t keysym) const;
    void FakeKey(std::uint8_t type, std::uint32_t keysym);
    xcb_atom_t Atom(const char* name);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t damageEvent_ = 0;
    std::map<std::uint32_t, xcb_keycode_t> keycodes_;
    std::map<xcb_window_t, std::string> titles_;
    std::map<xcb_window_t, TClock::time_point> made_;
    xcb_atom_t protocolsAtom_;
    xcb_atom_t pingAtom_;
    xcb_atom_t nameAtom_;
    std::uint32_t pingsSent_ = 0;
    std::uint32_t pingAnswered_ = 0;
    TClock::time_point lastPaint_;
};

// Keysyms the benchmark uses.
namespace keysym {
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kEnd = 0xff57;
constexpr std::uint32_t kUp = 0xff52;
constexpr std::uint32_t kDown = 0xff54;
constexpr std::uint32_t kAlt = 0xffe9;
constexpr std::uint32_t kSpace = 0x20;
} // namespace keysym
