#pragma once

// A model's write of a whole value that several running copies of the program share
// (storeShared, ui/utility/sharedValueWrite.h) may ask the user which value to keep. The
// question runs an event loop of its own, in which the model's write can be asked for again:
// the application becomes active again (the box itself takes the focus, or the user looks at the
// other copy's window and comes back), a view stores the value. Such a write must not run then:
// the value this copy knows is still the one before the question, and whatever it wrote would go
// over the other copy's value before the user answered. It waits instead, and runs once the
// running write has ended, with the model's state of that moment. GUI thread only.

namespace ui {

class SharedValueSaves {
public:
    // Runs save now; while a save runs (its question is open), only notes that it is to run
    // again, which the running call does once it has ended (once, however often it was asked).
    template <typename Save>
    void Run(Save&& save) {
        if (running_) {
            again_ = true;
            return;
        }
        // Left free also when a save throws.
        struct Running {
            bool& flag;
            explicit Running(bool& running) : flag(running) { flag = true; }
            ~Running() { flag = false; }
        } running(running_);
        do {
            again_ = false;
            save();
        } while (again_);
    }

    // A save runs (its question may be open).
    bool IsRunning() const { return running_; }

private:
    bool running_ = false;
    bool again_ = false;
};

}  // namespace ui
