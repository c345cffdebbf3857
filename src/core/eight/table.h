#pragma once

/// The 8-digit numbering's reference table of 2005: which wagons its numbers stand for.
namespace vagonum::eight {} // namespace vagonum::eight
