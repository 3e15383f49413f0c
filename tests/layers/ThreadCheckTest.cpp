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

// A layer whose draw waits until it is let go, so that this thread can act while a worker draws.
class TBlockingLayer : public TLayer {
public:
    TBlockingLayer() : TLayer(lkText) {}
    void Draw(TFastBMP&, bool, int64_t) override {
        entered.set_value();
        release.wait();
    }
    std::promise<void> entered;
    std::shared_future<void> release;
};

// Runs `meanwhile` on this thread while a worker draws the one layer of `layers` (the preview).
void WhileWorkerDraws(const std::function<void(TLayerList& layers)>& meanwhile) {
    TLayerList layers;
    auto* layer = new TBlockingLayer;
    std::future<void> entered = layer->entered.get_future();
    std::promise<void> release;
    layer->release = release.get_future().share();
    InsertNewLayer(layers, TLayerPtr(layer));
    TFastBMP frame(4, 4, 4);
    std::thread preview([&] { DrawLayers(layers, frame, true, 0); });
    entered.wait();
    meanwhile(layers);
    release.set_value();
    preview.join();
}

// An editor draws the layers while the preview's thread draws them.
void LayerDrawnByTwoThreads() {
    WhileWorkerDraws([](TLayerList& layers) {
        TFastBMP frame(4, 4, 4);
        DrawLayers(layers, frame, false, 0);
    });
}

// A layer deleted while the preview's thread draws it.
void LayerFreedWhileDrawn() {
    WhileWorkerDraws([](TLayerList& layers) { layers.clear(); });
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
    {"layer freed while drawn", LayerFreedWhileDrawn,
     "freeing a layer entered .* while thread .* is drawing"},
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
