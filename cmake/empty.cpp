// Keeps a layer library buildable while a folder is still empty.
