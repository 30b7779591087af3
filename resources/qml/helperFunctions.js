.pragma library

// value limited to [min, max]; with min above max the result is min.
function clamp(value, min, max) {
    return Math.max(Math.min(value, max), min);
}
