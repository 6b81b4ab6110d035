/*
 * Shows a Command to the observer, if one is set, and then passes it to the handler for its kind.
 * ExeQueue calls this once for each Command it applies, on the draining thread, and frees the
 * Command afterwards. The kind decides which of id, target and args the handler gets; the rest is
 * ignored.
 */
#include <atomic>

#include "action/action.h"
#include "engine/command_queue.h"
#include "engine/engine_props.h"
#include "engine/frame.h"
#include "engine/trace.h"
#include "film/film.h"
#include "film/film_methods.h"
#include "film/film_props.h"

namespace qor {

namespace {
std::atomic<CommandObserver> theObserver{nullptr};
}

void SetCommandObserver(CommandObserver observer) { theObserver.store(observer); }

void DispatchCommand(Command& c) {
    // Loaded once into a local, so that a SetCommandObserver(nullptr) from another thread cannot
    // clear the pointer between the test and the call.
    if (CommandObserver observer = theObserver.load()) observer(c);
    // Handlers report their own failures through LastError; the drain goes on.
    switch (c.kind) {
        case kCmdBlt:
            ApplyBlt();
            break;
        case kCmdRedraw:
            ApplyRedraw();
            break;
        case kCmdProgress:
            ProgressActions(c.args.value);
            break;
        case kCmdSetQorProp:
            ApplySetQORProp(c.id, c.args);
            break;
        case kCmdSetFilmProp:
            SetFilmPropHandler(c.id, c.target, c.args);
            break;
        case kCmdCallFilmMethod:
            CallFilmMethodHandler(c.id, c.target, c.args);
            break;
        case kCmdRemoveFilm:
            ApplyRemoveFilm(c.target);
            break;
        case kCmdRemoveFilmChildren:
            ApplyRemoveFilmChildren(c.target);
            break;
        case kCmdSetActProp:
            ApplySetActProp(c.id, c.target, c.args);
            break;
        case kCmdCallActMethod:
            ApplyCallActMethod(c.id, c.target, c.args);
            break;
        case kCmdRemoveAction:
            ApplyRemoveAction(c.target);
            break;
        default:
            TraceHook("\nQueueError");
            break;
    }
}

}  // namespace qor
