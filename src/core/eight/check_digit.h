#pragma once

/// The check digit of the 8-digit wagon numbers.
namespace vagonum::eight {} // namespace vagonum::eight
