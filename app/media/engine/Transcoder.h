// One conversion task from its inputs to its output file: opens the inputs, picks and sets up the
// output streams, then reads from whichever input lags behind and feeds each packet to its
// output stream until every stream has ended or a stop is requested. Worker thread.
#pragma once

#include <string>
#include <vector>

#include "media/MediaTypes.h"
#include "media/engine/OutputSettings.h"
#include "media/engine/TaskControl.h"

struct TaskSpec {
    std::vector<TInputOptions> inputs;
    TOutputOptions output;
    OutputSettings settings;
    bool hasOutput = false;
};

enum class TaskOutcome { Completed, Failed, Stopped };

struct TaskResult {
    TaskOutcome outcome = TaskOutcome::Completed;
    std::string message;     // why it failed
    bool outputKept = false; // failed, but the output is complete as far as the source could be read
};

TaskResult RunTask(const TaskSpec& task, TaskControl& control);
