// Linkage services.
