// The channel strip's front panel, photographed straight on.
//
// Units are layout units: x to the right, y upward, the panel surface at
// z = 0 and parts standing out towards the camera (negative z). The job file
// that includes this scene declares Opto, TurnId, TurnAngle, LitToggles and
// LitKeys, and the camera window; geometry.inc places every part.
//
// Every image of the set is a window of one camera on this scene, and the
// windows must agree pixel for pixel. So nothing here depends on the window
// or on neighbouring pixels: no radiosity, no jitter, area lights on fixed
// grids. Contact shadows (ambient occlusion) are painted on as soft dark
// decals under each part instead of being traced.
#version 3.7;
#include "shapes.inc"

global_settings {
    assumed_gamma 1.0
    max_trace_level 8
    ambient_light rgb 0
}

#ifndef (Opto)       #declare Opto = 0;       #end
#ifndef (TurnId)     #declare TurnId = "";    #end
#ifndef (LitToggles) #declare LitToggles = ""; #end
#ifndef (LitKeys)    #declare LitKeys = "";   #end
#ifndef (HeaderKeys) #declare HeaderKeys = 0; #end

#declare PanelZ = -0.04;   // face of the plates

// ---------------------------------------------------------------- lighting
// A large soft key light from the upper left (a 5 x 5 grid, never jittered),
// a broad cool fill from above (shadowless: the key casts the shadows), a
// weak warm bounce from the lower right and a dim frontal light for a gentle
// sheen in the middle of the front. The key is a wide spotlight, so the front
// falls off gently towards its lower right corner.
light_source {
    <-34, 42, -100> color rgb <1.0, 0.97, 0.92> * 1.55
    spotlight point_at <-3, 2.5, 0> radius 5 falloff 17 tightness 0
    area_light x * 22, y * 22, 5, 5 adaptive 0 circular orient
}
light_source {
    <4, 70, -34> color rgb <0.90, 0.94, 1.0> * 0.34 shadowless
}
light_source { <60, -30, -50> color rgb <1.0, 0.93, 0.86> * 0.12 shadowless }
light_source {
    <-0.85, 0.6, -16> color rgb <1.0, 0.98, 0.95> * 0.12 shadowless
    spotlight point_at <-0.85, 0.2, 0> radius 8 falloff 20 tightness 0
}

// --------------------------------------------------------------- materials
// Powder coat: a fine orange peel under a finer speckle, satin sheen.
#declare PowderNormal = normal {
    average normal_map {
        [1 bumps 0.35 scale 0.0045]
        [1 granite 0.18 scale 0.05]
        [1 bumps 0.25 scale 0.018]
    }
}
#declare PowderPigment = pigment {
    granite color_map { [0 rgb <0.017, 0.0166, 0.016>] [1 rgb <0.025, 0.0245, 0.024>] }
    scale 0.02
}
#declare DarkPlateTex = texture {
    pigment { PowderPigment }
    normal { PowderNormal }
    finish { diffuse 0.85 specular 0.018 roughness 0.1 }
}
// Bead-blasted black anodised chassis and rack ears.
#declare ChassisTex = texture {
    pigment { granite color_map { [0 rgb 0.010] [1 rgb 0.016] } scale 0.015 }
    normal { average normal_map { [1 bumps 0.3 scale 0.004] [1 granite 0.1 scale 0.06] } }
    finish { diffuse 0.8 specular 0.02 roughness 0.1 metallic 0.5 }
}
// Painted metal: glossy enamel over a soft orange peel.
#declare CreamPlateTex = texture {
    pigment { bumps color_map { [0 rgb <0.595, 0.525, 0.395>] [1 rgb <0.612, 0.541, 0.407>] } scale 0.012 }
    normal { average normal_map { [1 bumps 0.15 scale 0.025] [1 bumps 0.06 scale 0.005] } }
    finish { diffuse 0.82 specular 0.2 roughness 0.015 }
}
// Brushed aluminium: grain along x in both colour and relief. A brushed
// surface spreads a reflection across the grain, so the soft light above the
// front shows on it as a tall grainy streak; the panel never moves, so the
// streak is part of its colour, placed where that light would put it.
#declare BrushGrain = function { pattern { bumps scale <4, 0.0022, 0.01> } }
#declare BrushStreak = function(x, y) {
    exp(-pow((x + 0.95) / 0.42, 2)) * (0.35 + 0.65 * exp(-pow((y - 0.9) / 1.8, 2)))
}
#declare SilverPlateTex = texture {
    pigment {
        function { min(0.999, 0.55 * BrushGrain(x, y, z) + 0.45 * BrushStreak(x, y) * (0.4 + 1.2 * BrushGrain(x, y, z))) }
        color_map { [0 rgb <0.29, 0.29, 0.30>] [0.5 rgb <0.35, 0.35, 0.36>] [1 rgb <0.52, 0.52, 0.53>] }
    }
    normal { average normal_map {
        [1 bumps 0.18 scale <3, 0.0015, 0.004>]
        [1 bumps 0.08 scale <0.8, 0.005, 0.01>]
    } }
    finish { diffuse 0.62 specular 0.18 roughness 0.04 metallic brilliance 1.2 }
}
#declare BlackKnobTex = texture {
    pigment { rgb 0.010 }
    normal { bumps 0.025 scale 0.006 }
    finish { diffuse 0.7 specular 0.3 roughness 0.01 }
}
#declare RibTex = texture {
    pigment { rgb 0.010 }
    normal { radial 1.1 frequency 40 sine_wave rotate x * 90 }
    finish { diffuse 0.7 specular 0.45 roughness 0.015 }
}
// Spun metal insert. Its fine concentric grooves throw the highlight into a
// streak through the centre, lined up with the key light; the insert is
// round and does not turn with the knob, so the streak is painted on here,
// fixed in the room, instead of traced from sub-pixel grooves that alias.
// A turned face is never even: the tool leaves bands of finer and coarser
// grooves, so the streak is brighter on some rings than others and wider
// where the grooves are rougher, with a faint sheen either side of it. The
// bands are noise along the radius only (in panel units, at least a few
// pixels wide), so the finish stays round about the knob's axis.
#declare RingNoise = function { pattern { bumps } }
#declare SpunRings = function(r) {
    min(1, max(0, 0.5 + 1.7 * (0.5 * RingNoise(r * 11, 0.37, 0.71) + 0.32 * RingNoise(r * 29 + 3.1, 0.53, 0.19)
        + 0.18 * RingNoise(r * 64 + 7.3, 0.11, 0.83) - 0.5)))
}
#declare SpunAngle = function(x, y) { abs(cos(atan2(y, x) - atan2(0.36, -0.29))) }
#declare SpunStreak = function(x, y, Rs) {
    pow(SpunAngle(x, y), 10 + 34 * RingNoise(sqrt(x * x + y * y) * 17 + 1.7, 0.9, 0.4))
    * (0.3 + 0.7 * min(1, sqrt(x * x + y * y) / (0.5 * Rs)))
    * (0.25 + 1.5 * SpunRings(sqrt(x * x + y * y)))
    + 0.10 * pow(SpunAngle(x, y), 3) * SpunRings(sqrt(x * x + y * y) + 0.4)
    + 0.07 * SpunRings(sqrt(x * x + y * y) * 1.7 + 2.2)
}
// The visible grooves: about 4.5 pixels apart, their spacing wandering by a
// quarter and their depth by more, as a hand-fed tool leaves them.
#declare SpunGrooves = function(r) {
    0.5 + 0.5 * sin(2 * pi * (r / 0.02 + 2.2 * RingNoise(r * 7 + 4.4, 0.2, 0.6)))
        * min(1, max(0, 2.2 * RingNoise(r * 23 + 9.1, 0.6, 0.3) - 0.55))
}
#macro SpunTex(R, Dark)
    #local Rs = R;
    texture {
        pigment { function { min(0.999, SpunStreak(x, y, Rs)) }
            color_map { [0 rgb Dark] [0.5 rgb Dark * 2.2] [1 rgb Dark * 5] } }
        normal { function { min(1, max(0, SpunGrooves(sqrt(x * x + y * y)))) } 0.035 }
        finish { diffuse 0.6 specular 0.35 roughness 0.02 metallic }
    }
    texture {
        pigment { function { min(0.999, max(0, SpunGrooves(sqrt(x * x + y * y)))) }
            color_map { [0 rgbt <0, 0, 0, 0.965>] [0.5 rgbt <0, 0, 0, 1>] [1 rgbt <1, 1, 1, 0.975>] } }
        finish { ambient 0 diffuse 0.3 specular 0 }
    }
#end
#declare ChromeTex = texture {
    pigment { rgb 0.50 }
    finish { diffuse 0.35 specular 0.9 roughness 0.005 metallic brilliance 3 reflection { 0.06 metallic } }
}
#declare SatinMetalTex = texture {
    pigment { rgb <0.30, 0.30, 0.31> }
    normal { bumps 0.2 scale 0.004 }
    finish { diffuse 0.6 specular 0.5 roughness 0.03 metallic brilliance 1.5 }
}
// Bare aluminium where the plate edges were chamfered after finishing.
#declare EdgeTex = texture {
    pigment { rgb <0.30, 0.30, 0.31> }
    normal { bumps 0.15 scale 0.002 }
    finish { diffuse 0.6 specular 0.6 roughness 0.015 metallic brilliance 1.5 }
}
#declare BezelTex = texture {
    pigment { rgb 0.02 }
    normal { bumps 0.06 scale 0.006 }
    finish { diffuse 0.7 specular 0.3 roughness 0.015 metallic 0.4 }
}
#declare PointerTex = texture {
    pigment { rgb <0.82, 0.79, 0.70> }
    normal { bumps 0.1 scale 0.005 }
    finish { diffuse 0.9 specular 0.12 roughness 0.02 }
}
#declare ScrewTex = texture {
    pigment { rgb 0.15 }
    normal { bumps 0.15 scale 0.003 }
    finish { diffuse 0.55 specular 0.7 roughness 0.012 metallic brilliance 1.5 }
}
#declare FloorTex = texture {
    pigment { granite color_map { [0 rgb 0.004] [1 rgb 0.008] } scale 0.01 }
    finish { diffuse 0.6 specular 0 }
}
#declare UnlitAmber = texture {
    pigment { rgb <0.06, 0.026, 0.007> }
    normal { bumps 0.05 scale 0.006 }
    finish { diffuse 0.7 specular 0.45 roughness 0.012 }
}
#declare SegmentAmber = texture {
    pigment { rgb <0.045, 0.020, 0.004> }
    finish { diffuse 0.8 specular 0.15 roughness 0.004 }
}
#declare SegmentRed = texture {
    pigment { rgb <0.050, 0.008, 0.004> }
    finish { diffuse 0.8 specular 0.15 roughness 0.004 }
}
#declare LampOff = texture {
    pigment { rgb <0.10, 0.016, 0.007> }
    normal { onion 0.25 scale 0.012 }
    finish { diffuse 0.5 specular 0.9 roughness 0.004 reflection 0.04 }
}
// The lit lens: bright core, deeper red towards its rim, faceted.
#declare LampOn = texture {
    pigment {
        cylindrical rotate x * 90 scale 0.11
        color_map { [0 rgb <0.55, 0.05, 0.01>] [0.45 rgb <0.95, 0.20, 0.04>] [0.8 rgb <1.0, 0.55, 0.22>] [1 rgb <1.0, 0.85, 0.62>] }
    }
    normal { onion 0.25 scale 0.012 }
    finish { diffuse 0 emission 1.25 specular 0.8 roughness 0.004 }
}

// ------------------------------------------------------------------ macros
#macro Inside(List, Name)
    #local Padded = concat(",", List, ",");
    #local Key = concat(",", Name, ",");
    #local Found = 0;
    #local I = 1;
    #while (I <= strlen(Padded) - strlen(Key) + 1 & !Found)
        #if (strcmp(substr(Padded, I, strlen(Key)), Key) = 0) #local Found = 1; #end
        #local I = I + 1;
    #end
    Found
#end
#macro IsLit(List, Name)
    (strcmp(List, "all") = 0 | Inside(List, Name))
#end

// A flat rectangle facing the camera with a rectangular hole, open for
// modifiers. Decals are single sheets: a thin box's back face lies within the
// tracer's tolerance of its front and is hit or missed depending on rounding;
// for the same reason no two decals may share a depth where they overlap,
// and each has a hole where its part hides it.
#macro Sheet0(X0, Y0, X1, Y1, Z)
    polygon { 5, <X0, Y0, Z>, <X1, Y0, Z>, <X1, Y1, Z>, <X0, Y1, Z>, <X0, Y0, Z>
#end
#macro Sheet(X0, Y0, X1, Y1, IX0, IY0, IX1, IY1, Z)
    polygon { 10, <X0, Y0, Z>, <X1, Y0, Z>, <X1, Y1, Z>, <X0, Y1, Z>, <X0, Y0, Z>
        <IX0, IY0, Z>, <IX1, IY0, Z>, <IX1, IY1, Z>, <IX0, IY1, Z>, <IX0, IY0, Z>
#end

// Soft darkening of the surface at Z around a rounded rectangle (half size
// H, corner radius Rc) or, with H = 0, a disc of radius Rc: light the part
// keeps from the panel near its foot. Strength at the rim, gone at Soft.
#macro ContactShadow(C, H, Rc, Soft, Strength, Z)
    #local HX = H.x; #local HY = H.y;
    #local F = function(x, y, z) {
        min(0.999, max(0, sqrt(pow(max(abs(x) - HX, 0), 2) + pow(max(abs(y) - HY, 0), 2)) - Rc) / Soft)
    }
    #local In = 0.7 * Rc;
    Sheet(-H.x - Rc - Soft, -H.y - Rc - Soft, H.x + Rc + Soft, H.y + Rc + Soft, -H.x - In, -H.y - In, H.x + In, H.y + In, -0.003)
        texture {
            pigment { function { F(x, y, z) }
                color_map {
                    [0 rgbt <0, 0, 0, 1 - Strength>]
                    [0.3 rgbt <0, 0, 0, 1 - Strength * 0.45>]
                    [0.65 rgbt <0, 0, 0, 1 - Strength * 0.12>]
                    [1 rgbt <0, 0, 0, 1>]
                }
            }
            finish { ambient 0 diffuse 0 specular 0 }
        }
        no_shadow
        translate <C.x, C.y, Z>
    }
#end

// Glow on the panel around a lit part: emissive, fading to nothing at R.
#macro Bloom(C, R, Colour, Strength, Z)
    disc { 0, -z, R
        texture {
            pigment { cylindrical rotate x * 90 scale R poly_wave 2.2
                color_map { [0 rgbt <Colour.red, Colour.green, Colour.blue, 1>] [1 rgbt <Colour.red, Colour.green, Colour.blue, 1 - Strength>] } }
            finish { ambient 0 diffuse 0 specular 0 emission 1 }
        }
        no_shadow
        translate <C.x, C.y, Z - 0.008>
    }
#end

// Cross-head pan screw, its slot turned by a fixed amount per position.
#macro Screw(P, R)
    #local Turn = mod(abs(P.x * 37.1 + P.y * 91.7), 90);
    union {
        difference {
            intersection {
                sphere { <0, 0, 0.62 * R>, R * 1.12 }
                cylinder { <0, 0, 0.001>, <0, 0, -R>, R }
            }
            union {
                box { <-R * 0.64, -R * 0.16, -R>, <R * 0.64, R * 0.16, 0.1 * R> }
                box { <-R * 0.16, -R * 0.64, -R>, <R * 0.16, R * 0.64, 0.1 * R> }
                cone { <0, 0, 0>, 0, <0, 0, -0.6 * R>, 0.3 * R }
                rotate z * Turn
                texture { pigment { rgb 0.006 } finish { diffuse 0.6 specular 0.1 roughness 0.02 } }
            }
        }
        torus { R * 0.98, R * 0.04 rotate x * 90 translate z * -0.01 * R }
        texture { ScrewTex }
        translate <P.x, P.y, PanelZ>
    }
    ContactShadow(P, <0, 0>, R, 0.022, 0.75, PanelZ)
#end

// A plate screwed to the chassis: 45-degree chamfers machined through the
// finish to bare metal round its face, openings for the keys and windows cut through it, four screws.
#macro Plate(C, S, Tex)
    #local Ch = 0.016;
    #local X0 = C.x - S.x / 2; #local X1 = C.x + S.x / 2;
    #local Y0 = C.y - S.y / 2; #local Y1 = C.y + S.y / 2;
    #local Q = sqrt(2);
    difference {
        intersection {
            box { <X0, Y0, PanelZ>, <X1, Y1, 0.02> texture { Tex } }
            intersection {
                plane { <1, 0, -1>, (X1 - Ch - PanelZ) / Q }
                plane { <-1, 0, -1>, (-X0 - Ch - PanelZ) / Q }
                plane { <0, 1, -1>, (Y1 - Ch - PanelZ) / Q }
                plane { <0, -1, -1>, (-Y0 - Ch - PanelZ) / Q }
                texture { EdgeTex }
            }
        }
        object { Holes }
        texture { Tex }
    }
    // the panel's own edge shades the chassis next to it
    ContactShadow(C, <S.x / 2, S.y / 2>, 0, 0.05, 0.7, 0)
    #local SX = S.x / 2 - 0.11;
    #local SY = S.y / 2 - 0.11;
    Screw(<C.x - SX, C.y + SY>, 0.045)
    Screw(<C.x + SX, C.y + SY>, 0.045)
    Screw(<C.x - SX, C.y - SY>, 0.045)
    Screw(<C.x + SX, C.y - SY>, 0.045)
#end

// Knob families: a flared skirt with a printed tick, a ribbed grip body, and
// a spun-metal insert with an inlaid pointer line. Everything but the two
// lines is round, so turning the knob changes nothing outside its radius and
// its highlights stay where the room's lights put them.
#macro Knob(C, R, Style, Angle)
    #local Z0 = PanelZ;
    #if (strcmp(Style, "large") = 0)
        #local H = 0.44; #local Body = 0.80; #local Top = 0.74; #local Cap = 0.60; #local CapDark = <0.035, 0.035, 0.037>; #local Ring = 1;
    #elseif (strcmp(Style, "medium") = 0)
        #local H = 0.38; #local Body = 0.80; #local Top = 0.73; #local Cap = 0.58; #local CapDark = <0.035, 0.035, 0.037>; #local Ring = 1;
    #elseif (strcmp(Style, "small") = 0)
        #local H = 0.34; #local Body = 0.82; #local Top = 0.75; #local Cap = 0.62; #local CapDark = <0.035, 0.035, 0.037>; #local Ring = 0;
    #else
        #local H = 0.30; #local Body = 0.84; #local Top = 0.77; #local Cap = 0.64; #local CapDark = <0.035, 0.035, 0.037>; #local Ring = 0;
    #end
    #local ZT = Z0 - H * R;         // top face of the grip
    #local ZC = ZT + 0.015 * R;     // the insert sits a little below it
    union {
        // skirt: a thin edge, then a flare up to the grip
        cylinder { <0, 0, Z0 + 0.001>, <0, 0, Z0 - 0.03 * R>, R }
        cone { <0, 0, Z0 - 0.03 * R>, R, <0, 0, Z0 - 0.11 * R>, (Body + 0.03) * R }
        // ribbed grip, slightly tapered so the ribs show from the front
        cone { <0, 0, Z0 - 0.1 * R>, Body * R, <0, 0, ZT + 0.04 * R>, Top * R texture { RibTex } }
        torus { (Top - 0.04) * R, 0.04 * R rotate x * 90 translate z * (ZT + 0.04 * R) }
        difference {
            cylinder { <0, 0, ZT + 0.04 * R>, <0, 0, ZT>, (Top - 0.04) * R }
            cylinder { <0, 0, ZT + 0.05 * R>, <0, 0, ZT - 0.01 * R>, (Cap + 0.005) * R }
        }
        // inlaid pointer line and printed skirt tick
        box { <-0.035 * R, 0.14 * R, ZC + 0.001 * R>, <0.035 * R, (Cap - 0.07) * R, ZC - 0.0015 * R> texture { PointerTex } }
        intersection {
            cone { <0, 0, Z0 - 0.03 * R>, R, <0, 0, Z0 - 0.11 * R>, (Body + 0.03) * R scale <1, 1, 1.02> translate z * -0.0015 * R }
            box { <-0.025 * R, (Body + 0.05) * R, Z0 - 0.2 * R>, <0.025 * R, 0.97 * R, Z0> }
            texture { PointerTex }
        }
        texture { BlackKnobTex }
        rotate -z * degrees(Angle)
        translate <C.x, C.y, 0>
    }
    // the insert in its seat, with a polished bevel on the larger knobs
    union {
        cylinder { <0, 0, ZT + 0.05 * R>, <0, 0, ZC>, Cap * R SpunTex(Cap * R, CapDark) }
        #if (Ring)
            torus { Cap * R, 0.018 * R rotate x * 90 translate z * (ZC - 0.002 * R) texture { ChromeTex } }
        #end
        translate <C.x, C.y, 0>
    }
    ContactShadow(C, <0, 0>, R, 0.12 * R + 0.025, 0.6, Z0)
#end

// Stepped selector: a round ribbed boss under a tapered bar lever carrying
// an inlaid line.
#macro Lever(C, R, Angle)
    #local Z0 = PanelZ;
    union {
        cylinder { <0, 0, Z0 + 0.001>, <0, 0, Z0 - 0.03 * R>, 0.66 * R }
        cone { <0, 0, Z0 - 0.03 * R>, 0.64 * R, <0, 0, Z0 - 0.18 * R>, 0.56 * R texture { RibTex } }
        torus { 0.53 * R, 0.03 * R rotate x * 90 translate z * (Z0 - 0.18 * R) }
        cylinder { <0, 0, Z0 - 0.18 * R>, <0, 0, Z0 - 0.21 * R>, 0.53 * R }
        prism {
            linear_sweep linear_spline 0, 0.2 * R, 7,
            <-0.30 * R, -0.55 * R>, <0.30 * R, -0.55 * R>, <0.10 * R, 0.90 * R>, <0.0, 0.92 * R>,
            <-0.10 * R, 0.90 * R>, <-0.30 * R, -0.55 * R>, <-0.30 * R, -0.55 * R>
            rotate -x * 90 translate z * (Z0 - 0.16 * R)
        }
        // a softened top face, a step in from the lever's edges
        prism {
            linear_sweep linear_spline 0, 0.025 * R, 7,
            <-0.27 * R, -0.52 * R>, <0.27 * R, -0.52 * R>, <0.08 * R, 0.87 * R>, <0.0, 0.89 * R>,
            <-0.08 * R, 0.87 * R>, <-0.27 * R, -0.52 * R>, <-0.27 * R, -0.52 * R>
            rotate -x * 90 translate z * (Z0 - 0.36 * R)
        }
        box { <-0.025 * R, 0.2 * R, Z0 - 0.3865 * R>, <0.025 * R, 0.8 * R, Z0 - 0.38 * R> texture { PointerTex } }
        texture { BlackKnobTex }
        rotate -z * degrees(Angle)
        translate <C.x, C.y, 0>
    }
    ContactShadow(C, <0, 0>, 0.66 * R, 0.06, 0.8, Z0)
#end

// Where the key light throws a point's shadow on the panel: its offset per
// unit of height above the panel, from a part at P.
#macro KeyDrop(P)
    (<P.x, P.y> - <-34, 42>) / 100
#end

// Seen from the panel under the lever, the key light is barely wider than
// the bat, so a traced shadow of it keeps a thin hard core along its whole
// length and a blot under the ball: a line drawn on the panel, not the soft
// shadow of a studio light (a denser grid draws the same line). The bat
// casts no traced shadow; this decal lays one along its shadow line,
// widening and fading with height above the panel as a penumbra does, and
// fading out inside the toggle's image.
#macro BatShadow(P, Tilt, D)
    #local SinT = sin(radians(Tilt)); #local CosT = cos(radians(Tilt));
    #local HA = 0.11 + 0.04 * CosT; #local HB = 0.11 + 0.26 * CosT;
    #local A = <P.x, P.y + 0.04 * SinT> + HA * D;
    #local B = <P.x, P.y + 0.26 * SinT> + HB * D;
    #local AX = A.x; #local AY = A.y;
    #local BX = B.x - A.x; #local BY = B.y - A.y;
    #local LL = BX * BX + BY * BY;
    #local T = function(x, y) { min(1, max(0, ((x - AX) * BX + (y - AY) * BY) / LL)) }
    #local F = function(x, y, q) {
        1 - (1 - min(1, max(0, (sqrt(pow(x - AX - q * BX, 2) + pow(y - AY - q * BY, 2)) - 0.018 - 0.018 * q) / (0.03 + 0.045 * q))))
          * (1 - 0.3 * q)
    }
    #local M = 0.12;
    Sheet0(min(A.x, B.x) - M, min(A.y, B.y) - M, max(A.x, B.x) + M, max(A.y, B.y) + M, PanelZ - 0.0055)
        texture {
            pigment { function { min(0.999, max(0, F(x, y, T(x, y)))) }
                color_map {
                    [0 rgbt <0, 0, 0, 0.3>]
                    [0.35 rgbt <0, 0, 0, 0.6>]
                    [1 rgbt <0, 0, 0, 1>]
                }
            }
            finish { ambient 0 diffuse 0 specular 0 }
        }
        no_shadow
    }
#end

// Pilot lamp and lever switch of a module. The lit lamp's glow spreads over
// the panel only as far as the toggle's own image reaches.
#macro SectionSwitch(LampP, LeverP, On)
    union {
        // knurled bezel and a faceted jewel lens
        difference {
            cylinder { <0, 0, PanelZ + 0.001>, <0, 0, PanelZ - 0.05>, 0.15 }
            cylinder { <0, 0, PanelZ>, <0, 0, PanelZ - 0.06>, 0.11 }
            texture { ChromeTex normal { radial 0.6 frequency 60 rotate x * 90 } }
        }
        torus { 0.13, 0.02 rotate x * 90 translate z * (PanelZ - 0.05) }
        texture { ChromeTex }
        translate <LampP.x, LampP.y, 0>
    }
    sphere { 0, 0.11 scale <1, 1, 0.55> translate <LampP.x, LampP.y, PanelZ - 0.04>
        texture { #if (On) LampOn #else LampOff #end } }
    ContactShadow(LampP, <0, 0>, 0.15, 0.07, 0.8, PanelZ)
    #if (On)
        Bloom(LampP, 0.29, <1.0, 0.26, 0.07>, 0.30, PanelZ)
    #end

    union {
        // tab washer, chamfered hex nut, threaded bushing, bat lever
        cylinder { <0, 0, PanelZ + 0.001>, <0, 0, PanelZ - 0.012>, 0.13 texture { SatinMetalTex } }
        intersection {
            prism { linear_sweep linear_spline 0, 0.065, 7,
                <0.105, 0>, <0.0525, 0.0909>, <-0.0525, 0.0909>, <-0.105, 0>, <-0.0525, -0.0909>, <0.0525, -0.0909>, <0.105, 0>
                rotate -x * 90 translate z * (PanelZ - 0.012) }
            cone { <0, 0, PanelZ - 0.077>, 0.085, <0, 0, PanelZ - 0.017>, 0.145 }
            rotate z * 12
        }
        difference {
            cone { <0, 0, PanelZ - 0.07>, 0.062, <0, 0, PanelZ - 0.15>, 0.056 }
            cylinder { <0, 0, PanelZ - 0.1>, <0, 0, PanelZ - 0.16>, 0.032 }
            texture { ChromeTex normal { gradient z 0.7 sine_wave scale 0.011 } }
        }
        torus { 0.047, 0.009 rotate x * 90 translate z * (PanelZ - 0.148) }
        #local Tilt = (On ? 1 : -1) * 32;
        union {
            cone { <0, 0, 0>, 0.034, <0, 0, -0.25>, 0.022 }
            sphere { <0, 0, -0.26>, 0.044 }
            rotate x * Tilt
            translate z * (PanelZ - 0.11)
            no_shadow
        }
        texture { ChromeTex }
        translate <LeverP.x, LeverP.y, 0>
    }
    ContactShadow(LeverP, <0, 0>, 0.13, 0.06, 0.8, PanelZ)
    BatShadow(LeverP, Tilt, KeyDrop(LeverP))
#end

// Opening cut into a plate for a push key, with a chamfered edge.
#macro KeyHole(C, S)
    #local HX = S.x / 2 - 0.012; #local HY = S.y / 2 - 0.012; #local B = 0.012;
    #local Q = sqrt(2);
    union {
        box { <C.x - HX, C.y - HY, PanelZ - 0.01>, <C.x + HX, C.y + HY, 0.03> }
        intersection {
            plane { <1, 0, 1>, (C.x + HX + B + PanelZ) / Q }
            plane { <-1, 0, 1>, (-C.x + HX + B + PanelZ) / Q }
            plane { <0, 1, 1>, (C.y + HY + B + PanelZ) / Q }
            plane { <0, -1, 1>, (-C.y + HY + B + PanelZ) / Q }
            box { <C.x - HX - B - 0.01, C.y - HY - B - 0.01, PanelZ - 0.01>, <C.x + HX + B + 0.01, C.y + HY + B + 0.01, PanelZ + B + 0.001> }
        }
    }
#end

// Push key: a rounded cap standing in its opening, with an indicator stripe
// behind a frosted diffuser.
#macro PushKey(C, S, Lit)
    #local HX = S.x / 2 - 0.012; #local HY = S.y / 2 - 0.012;
    box { <C.x - HX - 0.02, C.y - HY - 0.02, -0.0005>, <C.x + HX + 0.02, C.y + HY + 0.02, 0.001> texture { FloorTex } }
    ContactShadow(C, <HX - 0.03 - 0.03, HY - 0.03 - 0.03>, 0.03, 0.03, 0.9, -0.0005)
    object { Round_Box_Union(<C.x - HX + 0.024, C.y - HY + 0.024, -0.1>, <C.x + HX - 0.024, C.y + HY - 0.024, 0.01>, 0.02)
        texture { pigment { rgb 0.014 } normal { bumps 0.05 scale 0.004 }
            finish { diffuse 0.8 specular 0.035 roughness 0.06 } }
    }
    #local SW = min(0.22, S.x * 0.3);
    #local SY = C.y + S.y / 2 - 0.072;
    object { Round_Box_Union(<C.x - SW, SY - 0.0175, -0.1055>, <C.x + SW, SY + 0.0175, -0.0935>, 0.005)
        #if (Lit)
            texture {
                pigment { function { min(0.999, max(0, 1 - pow(abs(x) / SW, 6)) * max(0, 1 - pow(abs(y) / 0.0175, 4))) }
                    color_map { [0 rgb <0.55, 0.16, 0.02>] [0.5 rgb <1.0, 0.45, 0.08>] [1 rgb <1.0, 0.72, 0.35>] }
                    translate <C.x, SY, 0> }
                normal { granite 0.05 scale 0.004 }
                finish { diffuse 0.2 emission 1.05 specular 0.3 roughness 0.02 }
            }
        #else
            texture { UnlitAmber }
        #end
    }
    #if (Lit)
        // light spilling from the stripe onto the cap around it
        Sheet(C.x - SW - 0.03, SY - 0.05, C.x + SW + 0.03, SY + 0.05, C.x - SW * 0.9, SY - 0.01, C.x + SW * 0.9, SY + 0.01, -0.103)
            texture {
                pigment { function { min(0.999, max(0, sqrt(pow(max(abs(x) - SW, 0), 2) + pow(abs(y), 2)) / 0.045)) }
                    color_map { [0 rgbt <1.0, 0.42, 0.08, 0.88>] [1 rgbt <1.0, 0.42, 0.08, 1>] }
                    translate <C.x, SY, 0> }
                finish { ambient 0 diffuse 0 specular 0 emission 1 }
            }
            no_shadow
        }
    #end
#end

// Opening cut into a plate for a window.
#macro WindowHole(C, S)
    box { <C.x - S.x / 2, C.y - S.y / 2, PanelZ - 0.01>, <C.x + S.x / 2, C.y + S.y / 2, 0.03> }
#end

// Meter or display window: sunk behind a bevelled bezel, under glass that
// catches a faint reflection of the room above, strongest at its top edge.
#macro Window(C, S, Lip)
    #local HX = S.x / 2; #local HY = S.y / 2;
    #local B = min(Lip * 0.6, 0.02);
    #local ZB = PanelZ - 0.014;
    #local Q = sqrt(2);
    difference {
        box { <C.x - HX - Lip, C.y - HY - Lip, PanelZ + 0.001>, <C.x + HX + Lip, C.y + HY + Lip, ZB> }
        box { <C.x - HX, C.y - HY, PanelZ + 0.01>, <C.x + HX, C.y + HY, ZB - 0.01> }
        intersection {
            plane { <1, 0, 1>, (C.x + HX + B + ZB) / Q }
            plane { <-1, 0, 1>, (-C.x + HX + B + ZB) / Q }
            plane { <0, 1, 1>, (C.y + HY + B + ZB) / Q }
            plane { <0, -1, 1>, (-C.y + HY + B + ZB) / Q }
            box { <C.x - HX - B - 0.01, C.y - HY - B - 0.01, ZB - 0.01>, <C.x + HX + B + 0.01, C.y + HY + B + 0.01, ZB + B + 0.0005> }
        }
        texture { BezelTex }
    }
    ContactShadow(C, <HX + Lip, HY + Lip>, 0, 0.035, 0.7, PanelZ)
    // the dial behind the glass: a very dark grey face, a touch lighter in
    // the middle than at its edges, and darkest under the bezel's inner edge
    box { <C.x - HX - 0.01, C.y - HY - 0.01, -0.0005>, <C.x + HX + 0.01, C.y + HY + 0.01, 0.001>
        texture {
            pigment { function { min(0.999, (1 - pow(min(1, abs(x) / (HX + 0.01)), 4) * 0.6) * (1 - pow(min(1, abs(y) / (HY + 0.01)), 2) * 0.5)) }
                color_map { [0 rgb 0.0045] [1 rgb 0.009] }
                translate <C.x, C.y, 0> }
            finish { diffuse 0.6 specular 0 }
        }
    }
    #local IX = max(HX - 0.04, 0.005); #local IY = max(HY - 0.04, 0.005);
    Sheet(C.x - HX, C.y - HY, C.x + HX, C.y + HY, C.x - IX, C.y - IY, C.x + IX, C.y + IY, -0.003)
        texture {
            pigment { function { min(0.999, min(HX - abs(x), HY - abs(y)) / 0.03) }
                color_map { [0 rgbt <0, 0, 0, 0.35>] [1 rgbt <0, 0, 0, 1>] } translate <C.x, C.y, 0> }
            finish { ambient 0 diffuse 0 specular 0 } }
        no_shadow }
    // The glass: the room's light above the front shows in it as a bright
    // line along its top edge fading down the pane, and the key light as a
    // broad soft band falling from the upper left. Painted, not reflected,
    // so it is the same in every window of the camera.
    #local GH = min(HY, 0.5);
    Sheet0(C.x - HX, C.y - HY, C.x + HX, C.y + HY, PanelZ + 0.012)
        texture {
            pigment { function { min(0.999,
                    0.8 * exp(-(HY - y) / 0.005)
                    + 0.22 * max(0, 1 - (HY - y) / (1.2 * GH))
                    + 0.24 * min(1, HY / 0.25) * exp(-pow((x + 1.1 * (y - HY) + 0.35 * HX) / (0.34 * GH + 0.1 * HX), 2)) * max(0, 1 - (HY - y) / (2 * HY))
                    + 0.025) }
                color_map {
                    [0 rgbt <1, 1, 1, 1>]
                    [1 rgbt <0.96, 0.97, 1, 0.8>]
                }
                translate <C.x, C.y, 0>
            }
            finish { ambient 0 diffuse 0 specular 0 emission 0.35 }
        }
        no_shadow
    }
#end

// Meter segment, unlit, on the floor of its window.
#macro Segment(A, B, Tex)
    box { <A.x, A.y, -0.0045>, <B.x, B.y, -0.0055> texture { Tex } }
#end

// Rack handle: a bent bar in two mounting blocks.
#macro Handle(A, B)
    union {
        cylinder { <A.x, A.y, -0.26>, <B.x, B.y, -0.26>, 0.075 }
        cylinder { <A.x, A.y, -0.03>, <A.x, A.y, -0.26>, 0.075 }
        cylinder { <B.x, B.y, -0.03>, <B.x, B.y, -0.26>, 0.075 }
        sphere { <A.x, A.y, -0.26>, 0.075 }
        sphere { <B.x, B.y, -0.26>, 0.075 }
        texture { SatinMetalTex finish { specular 0.8 roughness 0.008 reflection { 0.05 metallic } } }
    }
    union {
        cylinder { <A.x, A.y, 0.001>, <A.x, A.y, -0.03>, 0.14 }
        cylinder { <B.x, B.y, 0.001>, <B.x, B.y, -0.03>, 0.14 }
        torus { 0.13, 0.01 rotate x * 90 translate <A.x, A.y, -0.03> }
        torus { 0.13, 0.01 rotate x * 90 translate <B.x, B.y, -0.03> }
        texture { BezelTex }
    }
    ContactShadow(A, <0, 0>, 0.14, 0.05, 0.8, 0)
    ContactShadow(B, <0, 0>, 0.14, 0.05, 0.8, 0)
    ContactShadow((A + B) / 2, <0, (B.y - A.y) / 2>, 0.03, 0.09, 0.45, 0)
#end

// Mounting slot cut into the rack ear: chamfered rim, walls, and the rail
// behind it in the slot's own shadow.
#macro RackSlotCut(P)
    #local W = 0.125; #local Rr = 0.075; #local B = 0.02;
    union {
        union {
            box { <-W, -Rr, -1>, <W, Rr, 1> }
            cylinder { <-W, 0, -1>, <-W, 0, 1>, Rr }
            cylinder { <W, 0, -1>, <W, 0, 1>, Rr }
        }
        union {
            cone { <-W, 0, -0.001>, Rr + B, <-W, 0, B>, Rr }
            cone { <W, 0, -0.001>, Rr + B, <W, 0, B>, Rr }
            prism { linear_sweep linear_spline -W, W, 5,
                <-Rr - B, -0.001>, <Rr + B, -0.001>, <Rr, B>, <-Rr, B>, <-Rr - B, -0.001>
                rotate z * 90 }
        }
        translate <P.x, P.y, 0>
    }
#end
#macro Chassis(Slots)
    // a thin ear, so the slots are shallow and their floor is the rail
    difference {
        box { <-9.2, -6, 0>, <9.2, 6, 0.12> }
        object { Slots }
        texture { ChassisTex }
    }
    box { <-9.2, -6, 0.125>, <9.2, 6, 0.3>
        texture { pigment { rgb 0.035 } normal { bumps 0.2 scale 0.01 } finish { diffuse 0.6 specular 0.2 roughness 0.03 metallic } } }
#end

#include "geometry.inc"
