#pragma once
/// \file Responsive.hpp
/// \brief Runs a slow call from an event handler while the windows stay
/// drawn: the call goes to a worker thread, and the user-interface thread
/// waits for it in a loop that paints and runs timers but handles no user
/// input.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace quadloc::app {

namespace detail {
/// Runs \p job on a worker thread and returns once it has ended; what it
/// threw is thrown again here.
void runOnWorkerWhileResponsive(const std::function<void()>& job);
}  // namespace detail

/// Runs \p work on a worker thread and returns its result (or throws what it
/// threw).  \p work must be plain C++ that touches no Qt object and nothing
/// the windows use.
///
/// For the caller it is as if \p work ran here: the event handler that calls
/// it has not ended until it returns, and no key, click or other user input
/// is handled meanwhile.  That input stays in the platform's queue, in
/// order, and the normal event loop delivers it once the handler has ended,
/// through the normal paths (focus, modal boxes), as a program that ran the
/// call itself would get it.  Meanwhile the windows are repainted when
/// uncovered, timers run, the busy cursor shows, and the window manager sees
/// the program answer.  A request to close a window (which this program
/// takes as discarding it) is held too, so that no window disappears under
/// the handler; it is carried out once the handler has ended, unless a
/// modal box then blocks that window, as the platform would refuse it.
///
/// What cannot be held: a change of the keyboard focus made by the window
/// manager meanwhile takes effect at once, so keys typed before such a
/// change go to the window focused after it.
///
/// Keys typed into the window that was active when the call started would
/// reach that window once the handler ends, though the handler has since
/// opened another window for the user (a message box, a window it shows):
/// TypedAhead sends them there instead.
template <typename Work>
auto runWhileResponsive(Work&& work) -> std::invoke_result_t<Work&> {
  using Result = std::invoke_result_t<Work&>;
  if constexpr (std::is_void_v<Result>) {
    detail::runOnWorkerWhileResponsive([&work] { work(); });
  } else {
    std::optional<Result> result;
    detail::runOnWorkerWhileResponsive([&work, &result] { result.emplace(work()); });
    return std::move(*result);
  }
}

/// Sends the keys typed ahead into one window, while a handler runs a slow
/// call, to the window the handler opens.  Made as the call starts, with
/// the window that is active then (\p origin); the handler names the window
/// it opens with sendTo, and a modal box it opens takes the keys while it
/// is open.  The keys aimed at \p origin that the platform held meanwhile,
/// delivered once the handler ends (or to the handler's box), go, in their
/// order, to that window's focused control; keys aimed at any other window
/// reach that window as ever.  It stops once the keyboard focus has moved
/// to another window than \p origin (from then on the platform delivers
/// there itself) or a moment after the handler has ended (kGrace): keys
/// typed into \p origin after that are the user's own choice.
class TypedAhead {
 public:
  explicit TypedAhead(QWidget* origin);
  ~TypedAhead();
  TypedAhead(const TypedAhead&) = delete;
  TypedAhead& operator=(const TypedAhead&) = delete;

  /// \p window (a top-level window the handler shows) takes the keys.
  void sendTo(QWidget& window);

  /// To be called just before the handler opens a modal box: the toolkit
  /// drops keys meant for a window a box blocks, so the keys held for
  /// \p origin are taken now and handed to the box once it runs; any other
  /// input held is delivered after the handler, in its order.
  void beforeModalBox();

  /// How long after the handler the held keys may still arrive.
  static constexpr int kGraceMs = 1000;

 private:
  class Redirect;
  QPointer<Redirect> redirect_;  ///< owns itself: it outlives the handler
};

}  // namespace quadloc::app
