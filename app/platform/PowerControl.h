// Restarting or shutting down the computer at the end of a conversion run. The desktop's control
// asks systemd-logind over the system D-Bus; tests install a recorder so that nothing is powered
// off. Main thread only.
#pragma once

#include <memory>

class TPowerControl {
public:
    virtual ~TPowerControl() = default;
    // Asks for a reboot (restart) or a power-off; false when the request was refused or could not
    // be delivered.
    virtual bool Shutdown(bool restart) = 0;
};

// logind's PowerOff/Reboot, without asking the user again (the run's after-done choice already
// did). The caller owns the result.
std::unique_ptr<TPowerControl> NewLogindPowerControl();
