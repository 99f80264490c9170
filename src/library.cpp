// libvrkpp.so: the whole preprocessor core linked as one shared library
// whose only visible symbols are the exports of include/vrkpp/vrkpp.h.
