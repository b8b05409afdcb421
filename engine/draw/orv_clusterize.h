#pragma once
// Greedy one-pass grouping of icons that would cover each other on screen:
// an item joins the first open cluster whose first member's box touches its
// own box; otherwise it opens a cluster of its own. A cluster is tested only
// against the box of its first member, so clusters never grow or move, and
// the result depends on the input order, which each caller fixes. The first
// member of a cluster is the one drawn.
//
// Cost: one box test per item and open cluster (quadratic at worst); callers
// keep their input bounded.

#include <vector>

#include "engine/foundation/middleware/orv_clutter.h"

namespace Orvane {

// property(item, context) gives the item's screen box.
template <class T, class Context, class Property>
void Clusterize(std::vector<T*>& items, std::vector<std::vector<T*>>& clusters, Property property,
                Context* context) {
    clusters.clear();
    std::vector<SClutterInfo> boxes;  // box i opened cluster i
    for (T* item : items) {
        SClutterInfo box(property(item, context));
        bool joined = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (CollisionDetector(boxes[i], box)) {
                clusters[i].push_back(item);
                joined = true;
                break;
            }
        }
        if (joined) continue;
        boxes.push_back(box);
        clusters.push_back({item});
    }
}

// The same with a plain property function, so an overloaded name such as
// getProperty is picked by the item and context types.
template <class T, class Context>
void Clusterize(std::vector<T*>& items, std::vector<std::vector<T*>>& clusters,
                ItemInfo (*property)(T*, Context*), Context* context) {
    Clusterize<T, Context, ItemInfo (*)(T*, Context*)>(items, clusters, property, context);
}

}  // namespace Orvane
