// Records what the conversion run asks of logind instead of restarting or shutting anything down.
#pragma once

#include <vector>

#include "platform/PowerControl.h"

class TPowerRecorder : public TPowerControl {
public:
    bool Shutdown(bool restart) override {
        Requests.push_back(restart);
        return true;
    }
    std::vector<bool> Requests; // one restart flag per request
};
