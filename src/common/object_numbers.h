// The numbers of the object prompt: what each enquiry tabulates or observes.
#pragma once

enum ObjectNumber : int {
    object_quit = -1,
    object_sun = 0,
    object_mercury = 1,
    object_venus = 2,
    object_moon = 3,
    object_mars = 4,
    object_jupiter = 5,
    object_saturn = 6,
    object_uranus = 7,
    object_neptune = 8,
    object_pluto = 9,
    object_test = 10,
    object_star_list = 88,  // the star catalogue: an observing list
    object_orbit = 99,      // the orbit catalogue
    object_mosaic = 111,    // a mosaic around a catalogue star
};
