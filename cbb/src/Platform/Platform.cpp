// Platform calls.
