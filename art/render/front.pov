// The channel strip's front panel, photographed straight on.
//
// Units are layout units: x to the right, y upward, the panel surface at
// z = 0 and parts standing out towards the camera (negative z). The job file
// that includes this scene declares Opto, TurnId, TurnAngle, LitToggles and
// LitKeys, and the camera window; geometry.inc places every part.
#version 3.7;

global_settings {
    assumed_gamma 1.0
    max_trace_level 4
    ambient_light rgb 0
}

#ifndef (Opto)       #declare Opto = 0;       #end
#ifndef (TurnId)     #declare TurnId = "";    #end
#ifndef (LitToggles) #declare LitToggles = ""; #end
#ifndef (LitKeys)    #declare LitKeys = "";   #end

// ---------------------------------------------------------------- lighting
// A soft key light from the upper left gives the contact shadows; a broad
// light grazing from above and a weak one from the right shape the parts
// without washing the panel out.
light_source {
    <-36, 44, -110> color rgb <1.0, 0.97, 0.92> * 1.5
    spotlight point_at <-2, 2, 0> radius 4 falloff 9 tightness 0
    area_light x * 9, y * 9, 3, 3 adaptive 1 circular orient
}
light_source { <6, 80, -22> color rgb <0.92, 0.95, 1.0> * 0.42 shadowless }
light_source { <70, -10, -40> color rgb <1.0, 0.95, 0.9> * 0.16 shadowless }

// --------------------------------------------------------------- materials
#declare BrushedX = normal { bumps 0.06 scale <2, 0.002, 0.002> }
#declare Grain = normal { granite 0.04 scale 0.05 }

#declare ChassisTex = texture {
    pigment { rgb <0.011, 0.011, 0.012> }
    normal { bumps 0.1 scale <2, 0.002, 0.002> }
    finish { diffuse 0.8 specular 0.03 roughness 0.02 }
}
#declare DarkPlateTex = texture {
    pigment { rgb <0.017, 0.0165, 0.016> }
    normal { Grain }
    finish { diffuse 0.85 specular 0.02 roughness 0.03 }
}
#declare CreamPlateTex = texture {
    pigment { rgb <0.60, 0.53, 0.40> }
    normal { granite 0.02 scale 0.04 }
    finish { diffuse 0.85 specular 0.03 roughness 0.04 }
}
#declare SilverPlateTex = texture {
    pigment { rgb <0.36, 0.36, 0.37> }
    normal { bumps 0.12 scale <3, 0.0015, 0.0015> }
    finish { diffuse 0.75 specular 0.12 roughness 0.02 metallic }
}
#declare BlackKnobTex = texture {
    pigment { rgb 0.012 }
    finish { diffuse 0.7 specular 0.45 roughness 0.012 }
}
#declare CapMetalTex = texture {
    pigment { rgb <0.25, 0.245, 0.235> }
    normal { onion 0.12 scale 0.006 }
    finish { diffuse 0.65 specular 0.6 roughness 0.008 metallic brilliance 2 }
}
#declare ChromeTex = texture {
    pigment { rgb 0.55 }
    finish { diffuse 0.45 specular 0.9 roughness 0.004 metallic brilliance 3 }
}
#declare PointerTex = texture {
    pigment { rgb <0.80, 0.76, 0.66> }
    finish { diffuse 0.9 specular 0.1 }
}
#declare PointerDarkTex = texture {
    pigment { rgb 0.006 }
    finish { diffuse 0.8 specular 0.2 }
}
#declare ScrewTex = texture {
    pigment { rgb 0.18 }
    finish { diffuse 0.6 specular 0.7 roughness 0.01 metallic }
}
#declare GlassTex = texture {
    pigment { rgb 0.004 }
    finish { diffuse 0.3 specular 0.9 roughness 0.003 }
}
#declare UnlitAmber = texture {
    pigment { rgb <0.11, 0.05, 0.012> }
    finish { diffuse 0.7 specular 0.5 roughness 0.01 }
}
#declare UnlitRed = texture {
    pigment { rgb <0.12, 0.018, 0.01> }
    finish { diffuse 0.7 specular 0.5 roughness 0.01 }
}
#declare SegmentAmber = texture {
    pigment { rgb <0.045, 0.020, 0.004> }
    finish { diffuse 0.8 specular 0.15 roughness 0.004 }
}
#declare SegmentRed = texture {
    pigment { rgb <0.050, 0.008, 0.004> }
    finish { diffuse 0.8 specular 0.15 roughness 0.004 }
}
#declare LitAmber = texture {
    pigment { rgb <1.0, 0.45, 0.08> }
    finish { diffuse 0 emission 0.95 specular 0.5 roughness 0.01 }
}
#declare LampOff = texture {
    pigment { rgb <0.10, 0.018, 0.008> }
    finish { diffuse 0.5 specular 0.9 roughness 0.004 }
}
#declare LampOn = texture {
    pigment { gradient z color_map { [0 rgb <1.0, 0.62, 0.30>] [1 rgb <1.0, 0.22, 0.05>] } scale 0.1 translate -z * 0.1 }
    finish { diffuse 0 emission 2.2 specular 0.8 roughness 0.004 }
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

// A plate screwed into the chassis: bevelled edge, four screws.
#macro Screw(P, R)
    difference {
        intersection {
            sphere { <0, 0, 0.6 * R>, R * 1.15 }
            plane { z, 0 }
        }
        box { <-R * 1.2, -R * 0.13, -R>, <R * 1.2, R * 0.13, -0.42 * R> rotate z * 35 }
        texture { ScrewTex }
        translate <P.x, P.y, -0.04>
    }
#end

#macro Plate(C, S, Tex)
    #local Bevel = 0.018;
    union {
        box { <C.x - S.x / 2 + Bevel, C.y - S.y / 2 + Bevel, -0.04>, <C.x + S.x / 2 - Bevel, C.y + S.y / 2 - Bevel, 0.02> }
        box { <C.x - S.x / 2, C.y - S.y / 2, -0.04 + Bevel>, <C.x + S.x / 2, C.y + S.y / 2, 0.02> }
        texture { Tex }
    }
    #local SX = S.x / 2 - 0.11;
    #local SY = S.y / 2 - 0.11;
    Screw(<C.x - SX, C.y + SY>, 0.045)
    Screw(<C.x + SX, C.y + SY>, 0.045)
    Screw(<C.x - SX, C.y - SY>, 0.045)
    Screw(<C.x + SX, C.y - SY>, 0.045)
#end

// Knob families: a skirt on the panel, a knurled body, and a cap carrying
// the pointer line. Everything but the pointer is round, so turning the
// knob changes nothing outside its radius.
#macro Knob(C, R, Style, Angle)
    #local Z0 = -0.04;
    #if (strcmp(Style, "large") = 0)
        #local H = 0.42; #local Body = 0.80; #local Cap = 0.66; #local CapTex = CapMetalTex; #local LineTex = PointerDarkTex;
    #elseif (strcmp(Style, "medium") = 0)
        #local H = 0.34; #local Body = 0.78; #local Cap = 0.62; #local CapTex = CapMetalTex; #local LineTex = PointerDarkTex;
    #else
        #local H = 0.26; #local Body = 0.82; #local Cap = 0.70; #local CapTex = BlackKnobTex; #local LineTex = PointerTex;
    #end
    union {
        // skirt with its own pointer tick
        difference {
            cylinder { <0, 0, Z0 + 0.001>, <0, 0, Z0 - 0.07 * R>, R }
            torus { R, 0.035 * R rotate x * 90 translate z * (Z0 - 0.07 * R) }
        }
        torus { R - 0.035 * R, 0.035 * R rotate x * 90 translate z * (Z0 - 0.07 * R) }
        // knurled body
        cylinder { <0, 0, Z0>, <0, 0, Z0 - H * R>, Body * R
            texture { BlackKnobTex normal { radial 0.6 frequency 40 sine_wave rotate x * 90 } } }
        torus { Body * R - 0.05 * R, 0.05 * R rotate x * 90 translate z * (Z0 - H * R) }
        cylinder { <0, 0, Z0 - H * R>, <0, 0, Z0 - (H + 0.05) * R>, Body * R - 0.05 * R }
        // cap
        cylinder { <0, 0, Z0 - (H + 0.05) * R>, <0, 0, Z0 - (H + 0.06) * R>, Cap * R texture { CapTex } }
        torus { Cap * R, 0.012 * R rotate x * 90 translate z * (Z0 - (H + 0.055) * R) texture { ChromeTex } }
        // pointer line on the cap and tick on the skirt
        box { <-0.045 * R, 0.16 * R, Z0 - (H + 0.065) * R>, <0.045 * R, (Cap - 0.06) * R, Z0 - (H + 0.05) * R> texture { LineTex } }
        box { <-0.03 * R, (Body + 0.02) * R, Z0 - 0.075 * R>, <0.03 * R, 0.97 * R, Z0 - 0.05 * R> texture { PointerTex } }
        texture { BlackKnobTex }
        rotate -z * degrees(Angle)
        translate <C.x, C.y, 0>
    }
#end

// Stepped selector: a round boss under a tapered bar lever.
#macro Lever(C, R, Angle)
    #local Z0 = -0.04;
    union {
        cylinder { <0, 0, Z0 + 0.001>, <0, 0, Z0 - 0.18 * R>, 0.62 * R }
        torus { 0.58 * R, 0.04 * R rotate x * 90 translate z * (Z0 - 0.18 * R) }
        prism {
            linear_sweep linear_spline -0.32 * R, -0.0, 7,
            <-0.30 * R, -0.55 * R>, <0.30 * R, -0.55 * R>, <0.11 * R, 0.98 * R>, <0.0, 1.0 * R>,
            <-0.11 * R, 0.98 * R>, <-0.30 * R, -0.55 * R>, <-0.30 * R, -0.55 * R>
            rotate -x * 90 translate z * (Z0 - 0.18 * R)
        }
        box { <-0.025 * R, 0.25 * R, Z0 - 0.51 * R>, <0.025 * R, 0.9 * R, Z0 - 0.49 * R> texture { PointerTex } }
        texture { BlackKnobTex }
        rotate -z * degrees(Angle)
        translate <C.x, C.y, 0>
    }
#end

// Pilot lamp and lever switch of a module.
#macro SectionSwitch(LampP, LeverP, On)
    union {
        torus { 0.125, 0.03 rotate x * 90 translate z * -0.04 texture { ChromeTex } }
        sphere { 0, 0.11 scale <1, 1, 0.55> translate z * -0.05 texture { #if (On) LampOn #else LampOff #end } }
        translate <LampP.x, LampP.y, 0>
    }
    union {
        prism { linear_sweep linear_spline -0.07, 0, 7,
            <0.11, 0>, <0.055, 0.0953>, <-0.055, 0.0953>, <-0.11, 0>, <-0.055, -0.0953>, <0.055, -0.0953>, <0.11, 0>
            rotate -x * 90 translate z * -0.04 }
        cylinder { <0, 0, -0.11>, <0, 0, -0.2>, 0.058 }
        #local Tilt = (On ? 1 : -1) * 32;
        union {
            cone { <0, 0, 0>, 0.036, <0, 0, -0.25>, 0.024 }
            sphere { <0, 0, -0.26>, 0.045 }
            rotate x * Tilt
            translate z * -0.17
        }
        texture { ChromeTex }
        translate <LeverP.x, LeverP.y, 0>
    }
#end

// Push key: a rounded cap in a recess with an indicator stripe.
#macro PushKey(C, S, Lit)
    difference {
        box { <C.x - S.x / 2 - 0.02, C.y - S.y / 2 - 0.02, -0.045>, <C.x + S.x / 2 + 0.02, C.y + S.y / 2 + 0.02, -0.035> }
        box { <C.x - S.x / 2 + 0.012, C.y - S.y / 2 + 0.012, -0.05>, <C.x + S.x / 2 - 0.012, C.y + S.y / 2 - 0.012, -0.03> }
        texture { pigment { rgb 0.004 } finish { diffuse 0.6 specular 0.3 roughness 0.02 } }
    }
    superellipsoid { <0.25, 0.25>
        scale <S.x / 2 - 0.028, S.y / 2 - 0.028, 0.06>
        translate <C.x, C.y, -0.04>
        texture { pigment { rgb 0.016 } normal { granite 0.05 scale 0.02 } finish { diffuse 0.8 specular 0.12 roughness 0.006 } }
    }
    box { <C.x - min(0.22, S.x * 0.3), C.y + S.y / 2 - 0.09, -0.102>, <C.x + min(0.22, S.x * 0.3), C.y + S.y / 2 - 0.055, -0.09>
        texture { #if (Lit) LitAmber #else UnlitAmber #end } }
#end

// Recessed dark window with a chrome lip.
#macro Window(C, S, Lip)
    difference {
        box { <C.x - S.x / 2 - Lip, C.y - S.y / 2 - Lip, -0.05>, <C.x + S.x / 2 + Lip, C.y + S.y / 2 + Lip, -0.038> }
        box { <C.x - S.x / 2, C.y - S.y / 2, -0.06>, <C.x + S.x / 2, C.y + S.y / 2, -0.03> }
        texture { ChromeTex }
    }
    box { <C.x - S.x / 2, C.y - S.y / 2, -0.0405>, <C.x + S.x / 2, C.y + S.y / 2, -0.039> texture { GlassTex } }
#end

// Meter segment, unlit.
#macro Segment(A, B, Tex)
    box { <A.x, A.y, -0.041>, <B.x, B.y, -0.0415> texture { Tex } }
#end

// Rack handle standing off the chassis.
#macro Handle(A, B)
    union {
        cylinder { <A.x, A.y, -0.26>, <B.x, B.y, -0.26>, 0.075 }
        cylinder { <A.x, A.y, 0>, <A.x, A.y, -0.26>, 0.075 }
        cylinder { <B.x, B.y, 0>, <B.x, B.y, -0.26>, 0.075 }
        sphere { <A.x, A.y, -0.26>, 0.075 }
        sphere { <B.x, B.y, -0.26>, 0.075 }
        cylinder { <A.x, A.y, 0>, <A.x, A.y, -0.02>, 0.14 }
        cylinder { <B.x, B.y, 0>, <B.x, B.y, -0.02>, 0.14 }
        texture { ChromeTex }
    }
#end

// Mounting slot in the rack ear.
#macro RackSlot(P)
    superellipsoid { <1, 0.15> scale <0.2, 0.075, 0.02> translate <P.x, P.y, 0>
        texture { pigment { rgb 0.002 } finish { diffuse 0.2 } } }
#end

// ---------------------------------------------------------------- the front
box { <-9.2, -6, 0>, <9.2, 6, 1> texture { ChassisTex } }

#include "geometry.inc"
