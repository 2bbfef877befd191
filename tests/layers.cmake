# The folders of the model and of the GUI, lowest first (the same on both
# sides), and the rooms of loudspeaker/, lowest first; the files at the top of
# loudspeaker/ (the subsystem's registration and what spans its rooms) sit
# above every room. Both layering checks read them from here.
set(layers core loudspeaker dsp tools shell kinds)
set(loudspeaker_rooms common radiation drivers enclosures)
