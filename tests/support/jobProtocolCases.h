#pragma once

// The job-protocol cases that every calculation model's test runs against a gated engine
// (support/gatedEngine.h): interims and the final result published unchanged, a stopped job and
// a superseded one publishing nothing more, a model destroyed during its job, and, for models
// that report a running job, a finished job that stops running. Each case is a function template
// over the model's test fixture F, called from a test slot. F offers:
//
//   F::Model, F::Result       the model and its result type;
//   gate, model               the gated engine (its calls record their abort flag as `abort`) and
//                             the model that uses it;
//   start(), start(mode), start(Model&)
//                             a job of the model (or of another one) with the test's usual inputs,
//                             Monte Carlo unless a mode is given;
//   stop()                    the model's own way to stop its job;
//   makeModel()               another model on the fixture's card model, pool and engine;
//   drainAndDeliver()         returns once the pool's jobs have returned, then delivers their
//                             queued signals;
//   F::marked(mark)           a result that tells itself apart by the number mark,
//   F::markOf(result)         which reads it back,
//   F::sameResult(a, b)       whether two results are equal in every field;
//   F::interimSignal, F::finalSignal
//                             the model's public result signals.
//
// A model with IsCalculationRunning() is also checked for what it reports.
//
// QVERIFY and QCOMPARE return from the function they are in: a case returns at its first failure
// and the calling slot fails; helpers are followed by a check of QTest::currentTestFailed().

#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QVariant>
#include <QtTest>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "support/waitBound.h"

namespace testSupport::jobCases {

// Whether the model reports a running job.
template <class Model, class = void>
struct ReportsRunning : std::false_type {};
template <class Model>
struct ReportsRunning<Model,
                      std::void_t<decltype(std::declval<const Model&>().IsCalculationRunning())>>
    : std::true_type {};

// Whether the model reports a running job as expected; true for a model that reports none.
template <class F>
bool reportsRunningAs(const F& fixture, bool expected) {
    if constexpr (ReportsRunning<typename F::Model>::value) {
        return fixture.model.IsCalculationRunning() == expected;
    } else {
        return true;
    }
}

// The order in which a superseded job and its successor get past their gates.
enum ReleaseOrder { olderFirst, newerFirst };

// The fixture with spies on the model's public result signals.
template <class F>
struct Watched : F {
    QSignalSpy interims{&this->model, F::interimSignal};
    QSignalSpy finals{&this->model, F::finalSignal};
};

// The spy caught the results marked `marks`, in that order, each one unchanged.
template <class F>
void checkPublished(const QSignalSpy& spy, std::initializer_list<double> marks) {
    QCOMPARE(spy.count(), static_cast<int>(marks.size()));
    int emission = 0;
    for (const double mark : marks) {
        const auto published = spy.at(emission++).at(0).value<typename F::Result>();
        QCOMPARE(F::markOf(published), mark);
        QVERIFY2(F::sameResult(published, F::marked(mark)),
                 "the published result differs from the one the engine reported");
    }
}

// Starts a job that reports the interim marked 1, waits at its gate, then reports the interim
// marked 2 and returns the final result marked 3; true once it waits at its gate.
template <class F>
bool startJobWithInterimsAroundItsGate(Watched<F>& fixture) {
    fixture.gate.SetScript(0, {{F::marked(1)}, {F::marked(2)}, F::marked(3)});
    fixture.start();
    return fixture.gate.WaitForCalls(1);
}

// Interim results are published while the job runs; the final one ends the run.
template <class F>
void interimsThenTheFinal() {
    Watched<F> fixture;
    QVERIFY(startJobWithInterimsAroundItsGate(fixture));
    QVERIFY(fixture.interims.wait(testSupport::kWaitBoundMs));
    checkPublished<F>(fixture.interims, {1});
    if (QTest::currentTestFailed()) return;
    QCOMPARE(fixture.finals.count(), 0);
    QVERIFY2(reportsRunningAs(fixture, true), "the model reports no running job");
    fixture.gate.Release(0);
    fixture.drainAndDeliver();
    checkPublished<F>(fixture.interims, {1, 2});
    if (QTest::currentTestFailed()) return;
    checkPublished<F>(fixture.finals, {3});
    if (QTest::currentTestFailed()) return;
    QVERIFY2(reportsRunningAs(fixture, false), "the model reports a running job");
}

// A stopped job publishes neither queued interims nor its final result; its flag is set.
template <class F>
void stoppedJob() {
    Watched<F> fixture;
    QVERIFY(startJobWithInterimsAroundItsGate(fixture));
    // The first interim is queued but not yet delivered when the stop comes.
    fixture.stop();
    QVERIFY(fixture.gate.GetCall(0).abort->load());
    QVERIFY2(reportsRunningAs(fixture, false), "the model reports a running job");
    fixture.gate.Release(0);
    fixture.drainAndDeliver();
    QCOMPARE(fixture.interims.count(), 0);
    QCOMPARE(fixture.finals.count(), 0);
}

// A new start stops the running job; only the newer job's results are published, whichever of
// the two gets past its gate first.
template <class F>
void supersededJob(ReleaseOrder order) {
    Watched<F> fixture;
    fixture.gate.SetScript(0, {{}, {F::marked(1)}, F::marked(2)});
    fixture.gate.SetScript(1, {{}, {F::marked(3)}, F::marked(4)});
    fixture.start();
    QVERIFY(fixture.gate.WaitForCalls(1));
    fixture.start();
    QVERIFY(fixture.gate.WaitForCalls(2));
    QVERIFY(fixture.gate.GetCall(0).abort->load());
    QVERIFY(!fixture.gate.GetCall(1).abort->load());
    QCOMPARE(fixture.model.GetJobID(), 2);
    QVERIFY2(reportsRunningAs(fixture, true), "the model reports no running job");
    const int first = order == olderFirst ? 0 : 1;
    fixture.gate.Release(first);
    fixture.gate.Release(1 - first);
    fixture.drainAndDeliver();
    checkPublished<F>(fixture.interims, {3});
    if (QTest::currentTestFailed()) return;
    checkPublished<F>(fixture.finals, {4});
}

// A finished enumeration publishes once; whoever reacts to it already sees no running job, and a
// stop after it publishes nothing.
template <class F>
void finishedJob() {
    static_assert(ReportsRunning<typename F::Model>::value,
                  "the case reads whether the model reports a running job");
    Watched<F> fixture;
    fixture.gate.SetScript(0, {{}, {}, F::marked(4)});
    bool runningWhenPublished = true;
    QObject::connect(&fixture.model, F::finalSignal, &fixture.model,
                     [&] { runningWhenPublished = fixture.model.IsCalculationRunning(); });
    fixture.start(F::Model::EnumerateAll);
    QVERIFY(fixture.gate.WaitForCalls(1));
    fixture.gate.Release(0);
    fixture.drainAndDeliver();
    checkPublished<F>(fixture.finals, {4});
    if (QTest::currentTestFailed()) return;
    QVERIFY(!runningWhenPublished);
    QVERIFY(!fixture.model.IsCalculationRunning());
    fixture.stop();
    QCOMPARE(fixture.finals.count(), 1);
}

// A model that goes while its job still runs: its job is stopped and finishes without touching
// it (a sanitizer build sees any access).
template <class F>
void modelDestroyedDuringItsJob() {
    F fixture;
    fixture.gate.SetScript(0, {{}, {F::marked(1)}, F::marked(2)});
    auto model = fixture.makeModel();
    fixture.start(*model);
    QVERIFY(fixture.gate.WaitForCalls(1));
    model.reset();
    QVERIFY(fixture.gate.GetCall(0).abort->load());
    fixture.gate.Release(0);
    fixture.drainAndDeliver();
    QCOMPARE(fixture.gate.CallCount(), 1);
}

}  // namespace testSupport::jobCases
