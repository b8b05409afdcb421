#pragma once
// The plotter linker that the engine start makes; the plotter-link subsystem
// registers its creation hook with the facade.

class OrviPlotterLinker {
public:
    virtual ~OrviPlotterLinker() = default;
};
