#pragma once
// A 2D engine that writes down the drawing calls made on it, one text per
// call ("FillRectangle 1 2 3 4"), and then draws as the plain engine does,
// so a test can check a portrayal rule on the calls it makes and still look
// at the picture. Installed for the renderers of a test through
// OrvPltk::SetEngineMakerForTests (RecordingEngines below does it for one
// scope). The log is shared by every engine the maker made, in call order.

#include <cstdint>
#include <iomanip>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"

namespace testsupport {

using Orvane::Gr2D_Arrow;
using Orvane::Gr2D_BitmapStyle;
using Orvane::Gr2D_Config;
using Orvane::Gr2D_Point;
using Orvane::Gr2D_RawImages;
using Orvane::Gr2D_Tool;
using Orvane::Orv2DEngine;
using Orvane::OrvPltk;

// The calls of a set of recording engines, each prefixed by the name of the
// engine that got it.
class EngineCallLog {
public:
    void Add(std::string call) {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(std::move(call));
    }
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mCalls;
};

class Recording2DEngine : public Orv2DEngine {
public:
    Recording2DEngine(std::shared_ptr<EngineCallLog> log, std::string name, int width, int height,
                      void* frame, PixelFormat format, Gr2D_Config config, int scale)
        : Orv2DEngine(width, height, frame, format, config, scale),
          mLog(std::move(log)),
          mName(std::move(name)) {}

    uint32_t SetColor(uint32_t colour) override {
        Add("SetColor", Hex(colour));
        return Orv2DEngine::SetColor(colour);
    }
    uint32_t SetGMode(int mode) override {
        Add("SetGMode", mode);
        return Orv2DEngine::SetGMode(mode);
    }
    uint32_t SetStrokingTool(Gr2D_Tool tool) override {
        Add("SetStrokingTool", static_cast<int>(tool));
        return Orv2DEngine::SetStrokingTool(tool);
    }
    uint32_t SetLineThickness(int thickness) override {
        Add("SetLineThickness", thickness);
        return Orv2DEngine::SetLineThickness(thickness);
    }
    uint32_t SetAbsPosition(int x, int y) override {
        Add("SetAbsPosition", x, y);
        return Orv2DEngine::SetAbsPosition(x, y);
    }
    uint32_t SetPatternStatus(bool on) override {
        Add("SetPatternStatus", on ? 1 : 0);
        return Orv2DEngine::SetPatternStatus(on);
    }
    uint32_t SetPattern(int type, int index) override {
        Add("SetPattern", type, index);
        return Orv2DEngine::SetPattern(type, index);
    }
    uint32_t SetClipRect(int x, int y, int w, int h) override {
        Add("SetClipRect", x, y, w, h);
        return Orv2DEngine::SetClipRect(x, y, w, h);
    }
    uint32_t ResetClipRect() override {
        Add("ResetClipRect");
        return Orv2DEngine::ResetClipRect();
    }
    uint32_t DrawSmartLine(bool unused, int x0, int y0, int x1, int y1) override {
        Add("DrawSmartLine", x0, y0, x1, y1);
        return Orv2DEngine::DrawSmartLine(unused, x0, y0, x1, y1);
    }
    uint32_t DrawLineBuffer(const int* xy, int count) override {
        Add("DrawLineBuffer", count);
        return Orv2DEngine::DrawLineBuffer(xy, count);
    }
    uint32_t DrawPolyline(const std::vector<Gr2D_Point>& points) override {
        Add("DrawPolyline", static_cast<int>(points.size()));
        return Orv2DEngine::DrawPolyline(points);
    }
    uint32_t DrawArc(int cx, int cy, double startRadians, double endRadians, int radius) override {
        Add("DrawArc", cx, cy, radius);
        return Orv2DEngine::DrawArc(cx, cy, startRadians, endRadians, radius);
    }
    uint32_t DrawArrow(const Gr2D_Arrow& arrow) override {
        Add("DrawArrow");
        return Orv2DEngine::DrawArrow(arrow);
    }
    uint32_t FillRectangle(int x, int y, int w, int h) override {
        Add("FillRectangle", x, y, w, h);
        return Orv2DEngine::FillRectangle(x, y, w, h);
    }
    uint32_t ClearRectangle(int x, int y, int w, int h) override {
        Add("ClearRectangle", x, y, w, h);
        return Orv2DEngine::ClearRectangle(x, y, w, h);
    }
    uint32_t DrawPixel(int x, int y, int size, uint32_t colour) override {
        Add("DrawPixel", x, y, size, Hex(colour));
        return Orv2DEngine::DrawPixel(x, y, size, colour);
    }
    uint32_t PolyFillAddVertices(int* xy, int count) override {
        Add("PolyFillAddVertices", count);
        return Orv2DEngine::PolyFillAddVertices(xy, count);
    }
    uint32_t PolyFillDraw(bool patternAtFrameOrigin) override {
        Add("PolyFillDraw", patternAtFrameOrigin ? 1 : 0);
        return Orv2DEngine::PolyFillDraw(patternAtFrameOrigin);
    }
    uint32_t PrintString(int font, const UNI::String& text) override {
        Add("PrintString", font, std::string(text.cString()));
        return Orv2DEngine::PrintString(font, text);
    }
    uint32_t PrintBitmapWithType(int id, int index, Gr2D_BitmapStyle style) override {
        Add("PrintBitmapWithType", id, index);
        return Orv2DEngine::PrintBitmapWithType(id, index, style);
    }
    uint32_t PrintBitmapWithData(const Gr2D_RawImages& image) override {
        Add("PrintBitmapWithData");
        return Orv2DEngine::PrintBitmapWithData(image);
    }

private:
    static std::string Hex(uint32_t value) {
        std::ostringstream out;
        out << "0x" << std::uppercase << std::hex << std::setw(8) << std::setfill('0') << value;
        return out.str();
    }
    template <class... Args>
    void Add(const char* call, const Args&... args) {
        std::ostringstream out;
        out << mName << '.' << call;
        ((out << ' ' << args), ...);
        mLog->Add(out.str());
    }

    std::shared_ptr<EngineCallLog> mLog;
    std::string mName;
};

// For one scope, renderers built get recording engines: the first engine a
// renderer makes, the main one (it draws into the renderer's image), is
// named "main", the second, the symbol and label engine, "icon".
class RecordingEngines {
public:
    RecordingEngines() : mLog(std::make_shared<EngineCallLog>()) {
        OrvPltk::SetEngineMakerForTests([log = mLog, made = std::make_shared<int>(0)](
                                            int width, int height, void* frame,
                                            Orv2DEngine::PixelFormat format, Gr2D_Config config,
                                            int scale) -> std::unique_ptr<Orv2DEngine> {
            const char* name = (*made)++ % 2 == 0 ? "main" : "icon";
            return std::make_unique<Recording2DEngine>(log, name, width, height, frame, format,
                                                       config, scale);
        });
    }
    ~RecordingEngines() { OrvPltk::SetEngineMakerForTests(nullptr); }
    RecordingEngines(const RecordingEngines&) = delete;
    RecordingEngines& operator=(const RecordingEngines&) = delete;

    std::vector<std::string> Calls() const { return mLog->Calls(); }
    // The calls of one engine ("main" or "icon"), without its name.
    std::vector<std::string> CallsOf(const std::string& name) const {
        std::vector<std::string> out;
        const std::string prefix = name + ".";
        for (const std::string& call : mLog->Calls()) {
            if (call.rfind(prefix, 0) == 0) out.push_back(call.substr(prefix.size()));
        }
        return out;
    }
    void Clear() { mLog->Clear(); }

private:
    std::shared_ptr<EngineCallLog> mLog;
};

}  // namespace testsupport
