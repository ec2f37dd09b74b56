// UI toolkit.
