/*
 * Runs a Qt program on a virtual X screen, sends it keys and clicks as a user would, and notes
 * when its windows paint. The server must be up first, then the screen connection, then the
 * program, because a window is watched only from its creation event on. Input goes out through
 * XTEST; creations, damage and ping answers come back through one loop, Pump, which hands them to
 * Handle. Handle keeps the state that the waiting methods test: creation times, last paint,
 * highest ping answered. Events are handled only during a wait, so their times are those of
 * handling, not of drawing.
 */
#include "XScreen.h"

#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Starts a program with its output thrown away; the arguments end with nullptr.
pid_t Spawn(const std::vector<const char*>& arguments, int keepFd = -1) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (keepFd < 0)
            ::dup2(null, 0);
        ::execvp(arguments[0], const_cast<char* const*>(arguments.data()));
        // Reached only when exec fails. Leaving by _Exit keeps the child from running on as a
        // second copy of the caller, or flushing stdio buffers it inherited.
        std::_Exit(127);
    }
    return child;
}

void Stop(pid_t process) {
    // kill treats 0 and negative numbers as process groups or all processes, so a pid that was
    // never set must not reach it.
    if (process <= 0)
        return;
    ::kill(process, SIGTERM);
    ::waitpid(process, nullptr, 0);
}

template <typename TReply> using TOwned = std::unique_ptr<TReply, decltype(&std::free)>;

// xcb replies are allocated with malloc and belong to the caller. A null reply may be wrapped too,
// since unique_ptr does not call its deleter on null.
template <typename TReply> TOwned<TReply> Own(TReply* reply) {
    return TOwned<TReply>(reply, &std::free);
}

} // namespace

TXServer::TXServer(int width, int height) {
    int displayPipe[2];
    if (::pipe(displayPipe) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(displayPipe[1]);
    // Xvfb picks a free display itself and writes its number.
    server_ = Spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                     "tcp", nullptr},
                    displayPipe[1]);
    ::close(displayPipe[1]);
    // With the parent's copy of the write end closed, read returns 0 if Xvfb exits without
    // writing, instead of blocking for good. One byte stays unread, so the zeroed buffer is always
    // terminated.
    char number[32] = {};
    const ssize_t got = ::read(displayPipe[0], number, sizeof number - 1);
    ::close(displayPipe[0]);
    if (got <= 0) {
        Stop(server_);
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }
    // "99\n" becomes ":99". Setting DISPLAY here lets the window manager and programs started
    // later inherit it.
    display_ = ":" + std::string(number, std::strcspn(number, "\n"));
    ::setenv("DISPLAY", display_.c_str(), 1);
    windowManager_ = Spawn({"openbox", nullptr});
    // The window manager has taken the screen once it owns the manager selection.
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    const std::string selectionName = "WM_S0";
    const auto selection = Own(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(selectionName.size()),
                        selectionName.c_str()),
        nullptr));
    // At most 200 tries 50 ms apart, about ten seconds of sleep; after that construction goes on
    // without an owner.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto owner = Own(xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection->atom), nullptr));
        if (owner && owner->owner != XCB_NONE)
            break;
        std::this_thread::sleep_for(50ms);
    }
    xcb_disconnect(connection);
}

TXServer::~TXServer() {
    // The window manager is a client of the server, so it goes first, while its display still
    // exists.
    Stop(windowManager_);
    Stop(server_);
}

TXScreen::TXScreen(const std::string& display)
    : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot connect to the X server " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

    // These two replies belong to the connection's own cache and must not be freed, so they are
    // not wrapped in Own.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(connection_, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present)
        throw std::runtime_error("the X server lacks DAMAGE or XTEST");
    // The server assigns each extension its event numbers at run time, so the damage event is
    // known only as an offset from this base.
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    // DAMAGE expects the client to announce its version before any other request; the answer
    // itself is not needed.
    Own(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1),
                                       nullptr));

    // New windows on the screen, and the answers to pings, which Qt sends to the
    // root for those who watch its structure.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);

    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto mapping = Own(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // The table has one row of keysyms_per_keycode entries for each keycode, and column 0 is the
    // key without modifiers. With min_keycode 8 and 7 entries a row, code 30 reads entry 210 and
    // stands for keycode 38. The first key to carry a keysym wins.
    for (int code = 0; code < count; ++code) {
        const xcb_keysym_t unshifted = keysyms[code * mapping->keysyms_per_keycode];
        if (unshifted != 0 && !keycodes_.count(unshifted))
            keycodes_[unshifted] = static_cast<xcb_keycode_t>(setup->min_keycode + code);
    }
    protocolsAtom_ = Atom("WM_PROTOCOLS");
    pingAtom_ = Atom("_NET_WM_PING");
    nameAtom_ = Atom("_NET_WM_NAME");
    Flush();
}

TXScreen::~TXScreen() {
    xcb_disconnect(connection_);
}

xcb_atom_t TXScreen::Atom(const char* name) {
    const auto reply = Own(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : XCB_NONE;
}

xcb_keycode_t TXScreen::KeycodeOf(std::uint32_t keysym) const {
    // Only unshifted keysyms are in the map, so a capital letter normally throws here; it has to
    // be sent as a Chord of Shift and the small letter.
    const auto found = keycodes_.find(keysym);
    if (found == keycodes_.end())
        throw std::runtime_error("no key for keysym " + std::to_string(keysym));
    return found->second;
}

void TXScreen::FakeKey(std::uint8_t type, std::uint32_t keysym) {
    // This only queues the request; the caller flushes once its whole sequence is queued.
    xcb_test_fake_input(connection_, type, KeycodeOf(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void TXScreen::Key(std::uint32_t keysym) {
    FakeKey(XCB_KEY_PRESS, keysym);
    FakeKey(XCB_KEY_RELEASE, keysym);
    Flush();
}

void TXScreen::Chord(std::uint32_t modifier, std::uint32_t keysym) {
    FakeKey(XCB_KEY_PRESS, modifier);
    FakeKey(XCB_KEY_PRESS, keysym);
    FakeKey(XCB_KEY_RELEASE, keysym);
    FakeKey(XCB_KEY_RELEASE, modifier);
    Flush();
}

void TXScreen::Type(const std::string& text) {
    // For Latin-1 characters the keysym equals the character code, 'a' being 0x61. The cast keeps
    // bytes above 127 from turning into huge keysyms through sign extension.
    for (const char character : text)
        Key(static_cast<unsigned char>(character));
}

void TXScreen::Click(xcb_window_t window, int x, int y) {
    // XTEST moves the pointer in root coordinates: for a window at (100, 50), a click at (10, 20)
    // lands on (110, 70).
    const auto place = Own(xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, window, root_, static_cast<std::int16_t>(x),
                                  static_cast<std::int16_t>(y)),
        nullptr));
    if (!place)
        throw std::runtime_error("the window to click is gone");
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, place->dst_x,
                        place->dst_y, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Flush();
}

void TXScreen::Move(xcb_window_t window, int x, int y) {
    // The values must follow the order of the mask bits, x before y. Negative positions survive
    // the cast, as the server reads the same bits as signed.
    const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    Flush();
}

void TXScreen::Flush() {
    xcb_flush(connection_);
}

std::string TXScreen::Title(xcb_window_t window) {
    if (const auto known = titles_.find(window); known != titles_.end())
        return known->second;
    // The length counts 4-byte units, so up to 1024 bytes are read. Once a non-empty title is
    // cached, a later change is not seen until the window's number is reused.
    const auto reply = Own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, nameAtom_, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!reply)
        return {};
    std::string title(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    // A window shown without a title yet may get one later.
    if (!title.empty())
        titles_[window] = title;
    return title;
}

bool TXScreen::MadeAfter(xcb_window_t window, TClock::time_point moment) const {
    const auto made = made_.find(window);
    return made != made_.end() && made->second > moment;
}

void TXScreen::Handle(xcb_generic_event_t* event, const std::function<bool(const TPaint&)>* wanted,
                      std::optional<TPaint>& found) {
    const auto now = TClock::now();
    // The top bit marks events sent by another client with SendEvent, as ping answers are; without
    // the mask they would match no type.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        // The server gives the numbers of closed windows out again.
        titles_.erase(created->window);
        made_[created->window] = now;
        // Raw rectangles report every piece of damage without the region having to be subtracted
        // first. If the window is already gone, the resulting error arrives with type 0 and
        // matches no branch.
        xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        Flush();
    } else if (type == damageEvent_) {
        const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        lastPaint_ = now;
        const TPaint paint{damage->drawable, damage->area, damage->geometry, now};
        // The first match is kept; later paints in the same batch only move lastPaint_.
        if (wanted && !found && (*wanted)(paint))
            found = paint;
    } else if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        // A ping sent twice may be answered twice, so a late answer to an older one must not lower
        // the number.
        if (message->type == protocolsAtom_ && message->data.data32[0] == pingAtom_)
            pingAnswered_ = std::max(pingAnswered_, message->data.data32[1]);
    }
}

void TXScreen::Pump(TClock::time_point deadline, const std::function<bool()>& done,
                    const std::function<bool(const TPaint&)>* wanted,
                    std::optional<TPaint>& found) {
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
        // Queued events are handled before the condition and the deadline are looked at, so even
        // an expired deadline takes in what has already arrived.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            Handle(event, wanted, found);
            std::free(event);
        }
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("the connection to the X server broke");
        if (done())
            return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0)
            return;
        // The extra millisecond makes up for rounding down, and the cap of 100 has time-based
        // conditions checked again when no event comes: 37 ms left waits 38, 5000 waits 100.
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count() + 1, 100)));
    }
}

std::optional<TPaint> TXScreen::WaitForPaint(const std::function<bool(const TPaint&)>& wanted,
                                             TClock::duration patience) {
    // Stays empty if patience runs out. Paints still queued from before the call are offered too,
    // so the predicate must reject old ones itself.
    std::optional<TPaint> found;
    Pump(
        TClock::now() + patience, [&] { return found.has_value(); }, &wanted, found);
    return found;
}

void TXScreen::Drain(TClock::duration time) {
    std::optional<TPaint> none;
    Pump(
        TClock::now() + time, [] { return false; }, nullptr, none);
}

void TXScreen::Settle(xcb_window_t window) {
    std::optional<TPaint> none;
    const auto ping = [&] {
        // Each ping gets a new number, while its repeats share it, so any of their answers ends
        // the wait but an earlier ping's does not.
        const std::uint32_t token = ++pingsSent_;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocolsAtom_;
        message.data.data32[0] = pingAtom_;
        message.data.data32[1] = token;
        message.data.data32[2] = window;
        // A ping that comes while the window is still being made goes unanswered,
        // so it is sent again now and then.
        const auto giveUp = TClock::now() + 120s;
        while (pingAnswered_ < token && TClock::now() < giveUp) {
            xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&message));
            Flush();
            Pump(
                TClock::now() + 2s, [&] { return pingAnswered_ >= token; }, nullptr, none);
        }
        if (pingAnswered_ < token)
            throw std::runtime_error("the program does not answer");
    };
    // A paint that the handled input asked for comes after the answer to the
    // ping, so the quiet is waited for between two of them.
    ping();
    const auto giveUp = TClock::now() + 5s;
    // Starts the quiet at the first answer; an older paint time could satisfy the 60 ms at once. A
    // window that keeps painting is given up on after 5 seconds, without an error.
    lastPaint_ = TClock::now();
    Pump(
        giveUp, [&] { return TClock::now() - lastPaint_ >= 60ms; }, nullptr, none);
    ping();
}

TProgram::TProgram(const std::string& path, const std::filesystem::path& folder) {
    // The child changes folder before exec, so a relative program path is looked up from that
    // folder, not from the caller's.
    pid_ = ::fork();
    if (pid_ == 0) {
        std::filesystem::current_path(folder);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // What the program keeps for itself stays in the folder.
        ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(path.c_str(), path.c_str(), nullptr);
        std::_Exit(127);
    }
}

TProgram::~TProgram() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

double TProgram::MemoryMiB(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // A line such as "VmHWM:  204800 kB" gives 200.0: stod skips the blanks and stops at the unit.
    // A process that has exited has no memory lines left, which ends in the throw below.
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    throw std::runtime_error("no " + field + " for the program");
}
