// The copy of the graph as last painted that the graph window keeps in a file
// (a QPicture, the program's metafile), read by nothing. Recording a long log
// takes many times longer than drawing it on the screen, so the copy is drawn
// and written on a thread of its own from a scene taken at the paint; the
// window's thread only takes the scene. Paints that come while a copy is being
// written replace one another, and the file always ends up holding the last.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "graphs/GraphDrawing.h"

namespace Modulo3 {

class GraphFileCopy {
public:
    explicit GraphFileCopy(std::string path);
    // Writes the copy asked for last, then ends the thread.
    ~GraphFileCopy();
    GraphFileCopy(const GraphFileCopy&) = delete;
    GraphFileCopy& operator=(const GraphFileCopy&) = delete;

    // Asks for the copy of the scene drawn in the plot rectangle (left, top,
    // right, bottom) in the colour mode; a copy asked for before and not yet
    // begun is dropped.
    void Write(std::unique_ptr<GraphScene> scene, int left, int top, int right, int bottom, int colourMode);
    // Returns once the file holds the copy asked for last.
    void Wait();

private:
    struct Job {
        std::unique_ptr<GraphScene> scene;
        int left, top, right, bottom, colourMode;
    };
    void Run();

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::unique_ptr<Job> next_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace Modulo3
