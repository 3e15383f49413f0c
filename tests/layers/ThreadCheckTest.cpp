// The thread checks abort on a broken thread rule and let the kept ones pass: a main-thread entry
// called from a worker, and a second thread drawing a layer that another thread is drawing.

#include <functional>
#include <future>
#include <thread>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "core/ThreadCheck.h"
#include "layers/EffectPass.h"
#include "layers/Layer.h"

namespace {

// Runs `work` on a new thread and waits for it.
void OnWorker(const std::function<void()>& work) {
    std::thread(work).join();
}

// A main thread to compare with: the QCoreApplication of the scenario.
void WithApplication(const std::function<void()>& work) {
    int argc = 1;
    char name[] = "layers_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    work();
}

void MainEntryOnMainThread() {
    WithApplication([] { RequireMainThread("the list's handler"); });
}

void MainEntryOnWorker() {
    WithApplication([] { OnWorker([] { RequireMainThread("the list's handler"); }); });
}

// The whole layer list drawn by one thread, entering the layer's owner again inside the draw.
void OneThreadReenters() {
    TDrawingOwner owner;
    const TDrawingHold outer(owner, "DrawLayers");
    const TDrawingHold inner(owner, "DrawLayers");
}

// The preview draws, ends, then an editor draws on another thread: the owner has been let go.
void ThreadsInTurn() {
    TDrawingOwner owner;
    OnWorker([&] { const TDrawingHold drawing(owner, "DrawLayers"); });
    const TDrawingHold drawing(owner, "DrawLayers");
}

// A worker enters while this thread still holds the owner.
void TwoThreadsAtOnce() {
    TDrawingOwner owner;
    const TDrawingHold drawing(owner, "DrawLayers");
    OnWorker([&] { const TDrawingHold second(owner, "DrawLayers"); });
}

// A layer that draws nothing: the check is DrawLayers' own.
class TBlankLayer : public TLayer {
public:
    TBlankLayer() : TLayer(lkText) {}
};

// The same through the layer list: a worker draws a layer this thread is drawing.
void LayerDrawnByTwoThreads() {
    TLayerList layers;
    InsertNewLayer(layers, TLayerPtr(new TBlankLayer));
    TFastBMP frame(4, 4, 4);
    const TDrawingHold drawing(layers[0]->DrawingOwner, "the editor");
    OnWorker([&] { DrawLayers(layers, frame, true, 0); });
}

// The effect dialog rebuilding the scratches while the preview's thread runs a pass.
void PassChangedDuringAnotherThreadsPass() {
    TEffectSettings settings;
    TEffectPass pass(settings);
    std::promise<void> entered;
    std::promise<void> release;
    pass.SetProcessMessages([&] {
        entered.set_value();
        release.get_future().wait();
    });
    TFastBMP frame(4, 4, 4);
    std::thread preview([&] { pass.ApplyEffects(frame, true); });
    entered.get_future().wait();
    pass.RebuildScratches(4); // aborts here; the preview is never released
    release.set_value();
    preview.join();
}

struct TThreadRuleCase {
    const char* name;
    void (*scenario)();
    const char* fault; // regular expression of the abort message; nullptr: the scenario passes
};

const TThreadRuleCase kThreadRuleCases[] = {
    {"main thread entry on the main thread", MainEntryOnMainThread, nullptr},
    {"main thread entry on a worker", MainEntryOnWorker,
     "the list's handler entered on thread .*not on the main"},
    {"drawing thread re-enters", OneThreadReenters, nullptr},
    {"drawing threads one after another", ThreadsInTurn, nullptr},
    {"two drawing threads at once", TwoThreadsAtOnce,
     "DrawLayers entered on thread .* while thread .* is drawing"},
    {"layer drawn by two threads", LayerDrawnByTwoThreads,
     "DrawLayers entered .* while thread .* is drawing"},
    {"pass changed during a pass", PassChangedDuringAnotherThreadsPass,
     "RebuildScratches entered .* while thread .* is drawing"},
};

} // namespace

TEST(ThreadCheck, AbortsOnBrokenRulesOnly) {
#ifndef LUMETRA_THREAD_CHECKS
    GTEST_SKIP() << "built without LUMETRA_THREAD_CHECKS";
#endif
    // The scenarios start threads; the child re-runs the test binary instead of forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TThreadRuleCase& row : kThreadRuleCases) {
        SCOPED_TRACE(row.name);
        if (row.fault == nullptr) {
            row.scenario();
        } else {
            EXPECT_DEATH(row.scenario(), row.fault);
        }
    }
}
