/*
 * Tests cancellation through a source, its tokens and the registrations that tie callbacks to
 * them. Cancelling runs the callbacks still registered, in order and once; a registration takes
 * its callback back when it is unregistered or goes out of scope. The tests record what ran in
 * local variables that the callbacks capture by reference.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/OperationCanceledError.h"
#include "engine/util/Log.h"

using namespace engine;

TEST(TaskCancellation, CallbacksRunOnceInRegistrationOrder) {
    CancellationTokenSource source;
    CancellationToken token = source.Token();
    std::vector<std::string> ran;
    CancellationRegistration a = token.Register([&] { ran.push_back("a"); });
    CancellationRegistration b = token.Register([&] { ran.push_back("b"); });
    CancellationRegistration c = token.Register([&] { ran.push_back("c"); });
    b.Unregister();
    EXPECT_FALSE(token.IsCancellationRequested());

    source.Cancel();
    // The second call must not run the callbacks again.
    source.Cancel();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(token.IsCancellationRequested());
    // A copied source shares the cancelled state of the original.
    EXPECT_TRUE(CancellationTokenSource(source).IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledError);

    // Registering after cancellation runs the callback at once.
    CancellationRegistration late = token.Register([&] { ran.push_back("late"); });
    EXPECT_EQ(ran.back(), "late");
}

TEST(TaskCancellation, ACallbackCanTakeBackTheOnesAfterIt) {
    CancellationTokenSource source;
    std::vector<std::string> ran;
    // Declared ahead of the first callback, which captures it, but assigned after it, so that its
    // own callback is later in the order.
    CancellationRegistration second;
    CancellationRegistration first = source.Token().Register([&] {
        ran.push_back("first");
        second.Unregister();
    });
    second = source.Token().Register([&] { ran.push_back("second"); });
    {
        // The registration is destroyed at the end of this block, before the cancel, so its
        // callback must not run.
        CancellationRegistration dropped = source.Token().Register([&] { ran.push_back("dropped"); });
    }
    source.Cancel();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

TEST(TaskCancellation, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    CapturingLogSink log;
    CancellationTokenSource source;
    bool laterRan = false;
    CancellationRegistration failing =
        source.Token().Register([] { throw std::runtime_error("callback broke"); });
    CancellationRegistration later = source.Token().Register([&] { laterRan = true; });
    source.Cancel();
    EXPECT_TRUE(laterRan);
    // The error goes to the log and does not leave Cancel, which would otherwise skip the later
    // callback.
    EXPECT_EQ(log.Count(LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("callback broke"));
}

TEST(TaskCancellation, ADefaultTokenIsNeverCancelled) {
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCancelled());
    EXPECT_FALSE(none.IsCancellationRequested());
    bool ran = false;
    // With no source behind the token, registering is allowed but the callback has nothing to run
    // it.
    CancellationRegistration r = none.Register([&] { ran = true; });
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    EXPECT_FALSE(ran);
}
