// The splash's fade as the X server sees it (run under xvfb-run): every step's opacity reaches the
// server by itself, without input or event processing in the program to push it out.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QDeadlineTimer>
#include <QTest>

#include <xcb/xcb.h>

#include "shell/windows/SplashWindow.h"

namespace {

// Watches a window's opacity through a connection of its own, as a compositor would.
class ServerView {
public:
    explicit ServerView(xcb_window_t window)
        : connection_(xcb_connect(nullptr, nullptr)), window_(window), atom_(Atom("_NET_WM_WINDOW_OPACITY")) {
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection_);
    }
    ~ServerView() { xcb_disconnect(connection_); }

    // The window's opacity scaled to 0 … 255; -1 when the property is not set.
    int Opacity() {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window_, atom_, XCB_ATOM_CARDINAL, 0, 1),
                                   nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) {
            return -1;
        }
        const uint32_t value = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return static_cast<int>(value / double(0xffffffffu) * 255 + 0.5);
    }

    // Waits on the window's property changes until its opacity is `level`; false after two seconds.
    bool WaitForOpacity(int level) {
        const QDeadlineTimer deadline(2000);
        while (Opacity() != level) {
            if (DropQueuedEvents()) {
                continue; // read along with the reply; look again
            }
            pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (deadline.hasExpired() || poll(&socket, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
                return false;
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                std::free(event);
            }
        }
        return true;
    }

private:
    template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

    xcb_atom_t Atom(const char* name) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    bool DropQueuedEvents() {
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            std::free(event);
            any = true;
        }
        return any;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_atom_t atom_;
};

TEST(SplashOpacityTest, EveryStepReachesTheServerByItself) {
    TLOGO_FLASH splash;
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    ServerView server(static_cast<xcb_window_t>(splash.winId()));

    // Steps driven here, with no event processed in the program, through the fade in and the hold.
    while (splash.Fade().StepsRunning()) {
        const int level = splash.Fade().Level();
        splash.StepTimerTick();
        ASSERT_TRUE(server.WaitForOpacity(std::min(level, 255))) << "level " << level;
    }
    splash.HoldTimerTick();
    splash.StepTimerTick();
    splash.StepTimerTick();
    EXPECT_TRUE(server.WaitForOpacity(245));
    splash.reject();
}

} // namespace
