/*
 * Builds the layered graph one digit place at a time: each node's boxes are tried with the ten
 * digits, and what remains leads to a node of the next layer. Remainders are normalised before
 * lookup, so equal ones within a layer share a node. A last pass packs the final layer's edges
 * into masks.
 */
#include "catalogue/digit_graph.h"

#include <algorithm>
#include <map>

namespace vagonum {
namespace {

bool within(const DigitBox& inner, const DigitBox& outer) {
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if ((inner[i] & ~outer[i]) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

void normaliseBoxes(std::vector<DigitBox>& boxes) {
    std::sort(boxes.begin(), boxes.end());
    // Equal boxes lie within each other, so the loop below would drop both if repeats were still
    // here.
    boxes.erase(std::unique(boxes.begin(), boxes.end()), boxes.end());
    std::vector<DigitBox> kept;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < boxes.size() && !inside; ++j) {
            inside = j != i && within(boxes[i], boxes[j]);
        }
        if (!inside) {
            kept.push_back(boxes[i]);
        }
    }
    boxes = std::move(kept);
}

DigitGraph::DigitGraph(std::vector<DigitBox> boxes) {
    // What the boxes that fit a node's digits still allow: the places read set to 0, so that
    // boxes which differ only there are one.
    using Boxes = std::vector<DigitBox>;
    // An empty list still makes the start node, its edges all -1, and leaves the later layers
    // without nodes.
    std::vector<Boxes> layer{std::move(boxes)};
    for (std::size_t p = 0; p < 7; ++p) {
        std::map<Boxes, std::int32_t> known;
        std::vector<Boxes> nextLayer;
        std::vector<Node>& nodes = m_layers[p];
        nodes.resize(layer.size());
        for (std::size_t n = 0; n < layer.size(); ++n) {
            for (unsigned d = 0; d < 10; ++d) {
                Boxes left;
                for (const DigitBox& box : layer[n]) {
                    if (allowsDigit(box[p], d)) {
                        left.push_back(box);
                        left.back()[p] = 0;
                    }
                }
                std::int32_t& next = nodes[n].next[d];
                if (left.empty()) {
                    next = -1;
                } else if (p == 6) {
                    next = 0;
                } else {
                    normaliseBoxes(left);
                    // The map copies the key, so `left` can still be moved into `nextLayer`, whose
                    // size before the push is the new node's index.
                    const auto [found, added] =
                        known.try_emplace(left, static_cast<std::int32_t>(nextLayer.size()));
                    if (added) {
                        nextLayer.push_back(std::move(left));
                    }
                    next = found->second;
                }
            }
        }
        layer = std::move(nextLayer);
    }
    // Edges of 0 at digits 1 and 3 alone give the mask 10 (binary 1010).
    for (const Node& node : m_layers[6]) {
        std::uint16_t& digits = m_lastDigits.emplace_back(0);
        for (unsigned d = 0; d < 10; ++d) {
            if (node.next[d] >= 0) {
                digits = static_cast<std::uint16_t>(digits | (1u << d));
            }
        }
    }
}

} // namespace vagonum
