// Application object.
