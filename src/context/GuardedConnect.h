#pragma once

#include "AppContext.h"

#include <QObject>

#include <concepts>
#include <functional>
#include <type_traits>

namespace vorkast {

// Connects `signal` to a handler run inside the context's error guard, so a failure shows
// its text in an error box and never crosses the event loop. `handler` is a member function
// of `receiver` or any callable; it takes the signal's first arguments, or none.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(AppContext &context, Sender *sender, Signal signal, Receiver *receiver,
                                       Handler handler)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        return QObject::connect(sender, signal, receiver,
                                [&context, receiver, handler](auto &&...args)
                                    requires std::invocable<Handler, Receiver *, decltype(args)...>
                                { context.guard([&] { std::invoke(handler, receiver, args...); }); });
    } else {
        return QObject::connect(sender, signal, receiver,
                                [&context, handler](auto &&...args)
                                    requires std::invocable<const Handler &, decltype(args)...>
                                { context.guard([&] { std::invoke(handler, args...); }); });
    }
}

} // namespace vorkast
